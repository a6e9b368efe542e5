# Test-only reference: libnova's solar rise and set times check the sun arithmetic.
find_library(ORBISTO_LIBNOVA nova REQUIRED)
target_link_libraries(${TEST_TARGET} PRIVATE ${ORBISTO_LIBNOVA})
# The end-to-end case runs the real program.
add_dependencies(${TEST_TARGET} orbisto)
