# The out-of-memory cases run the program under a preload library that makes allocations fail once
# a chosen file has been opened. The sanitizers bring their own allocator and must come first in
# the library list, so a sanitized build has no such library and the cases are skipped there.
if(NOT ORBISTO_SANITIZE)
  add_library(fail_after_open MODULE ${PROJECT_SOURCE_DIR}/tests/support/fail_after_open.c)
  target_link_libraries(fail_after_open PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${TEST_TARGET} fail_after_open)
  target_compile_definitions(${TEST_TARGET} PRIVATE
    FAIL_AFTER_OPEN_LIBRARY="$<TARGET_FILE:fail_after_open>")
endif()
# The answers' JSON is read back with the same library that writes it.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE nlohmann_json::nlohmann_json)

# Test-only reference: GeographicLib's geodesics give the expected distances and headings.
find_library(ORBISTO_GEOGRAPHICLIB GeographicLib REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE ${ORBISTO_GEOGRAPHICLIB})
