# Writes the page's service worker (PAGE_DIR/sw.js) from its template (TEMPLATE): the version is a
# hash over the page's files (FILES, relative to PAGE_DIR), so another build gets another cache.
# The file is written only when it changes.
#   cmake -DTEMPLATE=... -DPAGE_DIR=... -DFILES=a,b,c -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(list "'./'")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND list ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 ORBISTO_PAGE_VERSION)
set(ORBISTO_PAGE_FILE_LIST ${list})
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
