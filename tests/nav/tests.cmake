# Test-only reference: GeographicLib's geodesics on a sphere check distances and headings.
find_library(ORBISTO_GEOGRAPHICLIB GeographicLib REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE ${ORBISTO_GEOGRAPHICLIB})
