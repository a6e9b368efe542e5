# The cities tests build their world.dat fixtures with the encoder's bit writer.
target_link_libraries(${TEST_TARGET} PRIVATE worldenc_lib)
