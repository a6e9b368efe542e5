# The review tool is run by its tests.
add_dependencies(${TEST_TARGET} golden_diff)
target_compile_definitions(${TEST_TARGET} PRIVATE GOLDEN_DIFF_BINARY="$<TARGET_FILE:golden_diff>")
