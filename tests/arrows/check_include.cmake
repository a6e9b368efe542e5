# One include tried in a module's source with the module's own include path:
#   cmake -DCOMPILER=c++ -DINCLUDES=dir|dir... -DSOURCE=file.cpp -DHEADER=x/y.h -DEXPECT=found|missing
#         -P check_include.cmake
# The source is compiled (syntax only) as if its first line were #include "HEADER". EXPECT missing:
# the compile must fail because HEADER is not found (an include against the arrows); found: it must
# compile (the include path itself works, so a missing header means the arrow and nothing else).
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${includes})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} -include ${HEADER} ${SOURCE}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "${HEADER}['\"]?:? *(file not found|No such file or directory)" not_found "${out}")
if(EXPECT STREQUAL "missing")
  if(status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiles with #include \"${HEADER}\": the include path lets it "
                        "reach a header against the arrows")
  elseif(NOT not_found)
    message(FATAL_ERROR "${SOURCE} with #include \"${HEADER}\" failed for another reason:\n${out}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile with #include \"${HEADER}\", which it may use:\n${out}")
endif()
