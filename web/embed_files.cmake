# Writes OUTPUT, a C++ fragment that holds the bytes of FILES (paths, separated by commas) for
# page_data.cpp: an array of bytes each and the table page_data_files of their names and sizes.
#   cmake -DOUTPUT=... -DFILES=a,b,c -P embed_files.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(arrays "")
set(table "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(SIZE ${file} size)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # A byte more than the file, so that an empty file still makes an array.
  string(APPEND arrays "const unsigned char page_data_${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${name}\", page_data_${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Written by web/embed_files.cmake from the page's data files.\n${arrays}\nconst PageDataFile page_data_files[] = {\n${table}};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
