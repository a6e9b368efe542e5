# The arrows between the modules, kept by the compiler. A module's sources, and the modules above
# it, find its headers as "<module>/x.h" through an include folder of the build tree that holds
# that module alone (build/<preset>/module_includes/<module>/<module>, a link to src/<module>);
# src/ itself, which holds every module, is on no module's include path. A module links the modules
# below it, and their folders come with them, so it sees its own headers and its lower neighbours'
# and nothing above: an include against the arrows is "file not found".
set(ORBISTO_MODULE_INCLUDES ${PROJECT_BINARY_DIR}/module_includes)

# A symbolic link at `link` to `target`, made or remade at configure time.
function(orbisto_include_link target link)
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# Gives `target` the include folder of `module`: every header of src/<module>/.
function(orbisto_module_includes target module)
  set(root ${ORBISTO_MODULE_INCLUDES}/${module})
  orbisto_include_link(${PROJECT_SOURCE_DIR}/src/${module} ${root}/${module})
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The platform shows the modules above it only the headers listed (paths under src/platform/),
# one link each; its own sources, and the tests, fuzz targets and benchmarks that look inside it
# (target orbisto_platform_internals), see all of src/platform/.
function(orbisto_platform_includes target)
  set(root ${ORBISTO_MODULE_INCLUDES}/platform)
  # Links of headers no longer listed go; the folder holds links to files only.
  file(REMOVE_RECURSE ${root})
  foreach(header ${ARGN})
    orbisto_include_link(${PROJECT_SOURCE_DIR}/src/platform/${header} ${root}/platform/${header})
  endforeach()
  set(internals ${ORBISTO_MODULE_INCLUDES}/platform_internals)
  orbisto_include_link(${PROJECT_SOURCE_DIR}/src/platform ${internals}/platform)
  target_include_directories(${target} PRIVATE ${internals} INTERFACE ${root})
  add_library(orbisto_platform_internals INTERFACE)
  target_include_directories(orbisto_platform_internals INTERFACE ${internals})
endfunction()
