# The arrows between the modules, tried as a compiler sees them: a source of a module, compiled with
# that module's include path, with one include added in front. A header of a module above it, of a
# sibling, or inside the platform must not be found; a header of a module below it must.
#   <name> <module target> <its source> <header> <found|missing>
set(ORBISTO_ARROW_CASES
  CitiesSeesNoApp              orbisto_cities   src/cities/search.cpp      app/main_loop.h               missing
  CitiesSeesNoNav              orbisto_cities   src/cities/search.cpp      nav/route_state.h             missing
  ShellSeesNoCities            orbisto_shell    src/shell/helpers.cpp      cities/city_table.h           missing
  NavSeesNoMap                 orbisto_nav      src/nav/route_report.cpp   map/projection.h              missing
  NavSeesNoSun                 orbisto_nav      src/nav/route_report.cpp   sun/sun.h                     missing
  MapSeesNoSun                 orbisto_map      src/map/projection.cpp     sun/sun.h                     missing
  SunSeesNoMap                 orbisto_sun      src/sun/sun_info.cpp       map/projection.h              missing
  SunSeesNoApp                 orbisto_sun      src/sun/sun_info.cpp       app/settings.h                missing
  PlatformSeesNoShell          orbisto_platform src/platform/host/fatal.cpp shell/helpers.h               missing
  ShellSeesNoPlatformSpans     orbisto_shell    src/shell/helpers.cpp      platform/screen/spans.h       missing
  AppSeesNoFramebuffer         orbisto_app      src/app/startup.cpp        platform/screen/framebuffer.h missing
  AppSeesNoPlatformInternals   orbisto_app      src/app/startup.cpp        platform/screen/pal_internal.h missing
  AppSeesNoBackend             orbisto_app      src/app/answers.cpp        platform/backends/headless.h  missing
  MapSeesNoDialogInternals     orbisto_map      src/map/projection.cpp     platform/dialogs/dialog.h     missing
  CitiesSeesShell              orbisto_cities   src/cities/search.cpp      shell/helpers.h               found
  ShellSeesThePalmtopServices  orbisto_shell    src/shell/helpers.cpp      platform/pal.h                found
  SunSeesNavAndCities          orbisto_sun      src/sun/sun_info.cpp       nav/route_state.h             found
  AppSeesMapAndSun             orbisto_app      src/app/startup.cpp        map/projection.h              found
  PlatformSeesItsInternals     orbisto_platform src/platform/host/fatal.cpp platform/screen/spans.h       found)

list(LENGTH ORBISTO_ARROW_CASES count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 5)
  math(EXPR j1 "${i} + 1")
  math(EXPR j2 "${i} + 2")
  math(EXPR j3 "${i} + 3")
  math(EXPR j4 "${i} + 4")
  list(GET ORBISTO_ARROW_CASES ${i} name)
  list(GET ORBISTO_ARROW_CASES ${j1} target)
  list(GET ORBISTO_ARROW_CASES ${j2} source)
  list(GET ORBISTO_ARROW_CASES ${j3} header)
  list(GET ORBISTO_ARROW_CASES ${j4} expect)
  add_test(NAME Arrows.${name}
           COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
                   "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>"
                   -DSOURCE=${PROJECT_SOURCE_DIR}/${source} -DHEADER=${header} -DEXPECT=${expect}
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_include.cmake
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endforeach()

# No circle between the files of a module: each library's objects, read with nm.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND CMAKE_NM)
  foreach(module platform shell cities nav map sun app)
    add_test(NAME Arrows.NoCircleBetweenTheFilesOf_${module}
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/file_circles.py ${CMAKE_NM}
                     "$<TARGET_OBJECTS:orbisto_${module}>"
             COMMAND_EXPAND_LISTS)
  endforeach()
endif()
