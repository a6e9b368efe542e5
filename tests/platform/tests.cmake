# A tiny program on the palmtop services alone, for end-to-end runs of the headless backend.
add_executable(pal_probe ${CMAKE_CURRENT_LIST_DIR}/probe/pal_probe.cpp)
target_link_libraries(pal_probe PRIVATE orbisto_platform)
add_dependencies(${TEST_TARGET} pal_probe)
target_compile_definitions(${TEST_TARGET} PRIVATE PAL_PROBE_BINARY="$<TARGET_FILE:pal_probe>")
find_package(PNG REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE PNG::PNG)
# The window backend's test asks the window to close as a window manager would, through Xlib.
find_package(X11)
if(X11_FOUND)
  target_link_libraries(${TEST_TARGET} PRIVATE X11::X11)
  target_compile_definitions(${TEST_TARGET} PRIVATE ORBISTO_TEST_HAVE_X11=1)
endif()
# program_run_test.cpp runs the real program in headless mode.
add_dependencies(${TEST_TARGET} orbisto)
# dos_test.cpp checks the choice of the system folder, which prefers the installed data folder.
target_compile_definitions(${TEST_TARGET} PRIVATE
  ORBISTO_DATA_INSTALL_DIR="${ORBISTO_DATA_INSTALL_DIR}")
