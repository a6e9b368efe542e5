# Header-only libraries of the host (Debian packages) for the browser build. Emscripten's
# toolchain looks for packages in its own system root only, and the host's /usr/include must not
# come before emscripten's C library headers: so each such library's headers are copied into the
# build tree and a package configuration of the same name points at the copy.
set(headers_nlohmann_json nlohmann)
set(headers_CLI11 CLI)
set(debian_nlohmann_json nlohmann-json3-dev)
set(debian_CLI11 libcli11-dev)
foreach(package IN ITEMS nlohmann_json CLI11)
  find_path(${package}_HOST_INCLUDE ${headers_${package}} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT ${package}_HOST_INCLUDE)
    message(FATAL_ERROR "${package}: its headers are not installed (apt-get install ${debian_${package}})")
  endif()
  set(copy ${CMAKE_BINARY_DIR}/host-packages/${package})
  file(COPY ${${package}_HOST_INCLUDE}/${headers_${package}} DESTINATION ${copy}/include)
  file(WRITE ${copy}/${package}Config.cmake
       "add_library(${package}::${package} INTERFACE IMPORTED)\n"
       "set_target_properties(${package}::${package} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${copy}/include\")\n")
  file(WRITE ${copy}/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT FALSE)\nset(PACKAGE_VERSION 3)\n")
  set(${package}_DIR ${copy} CACHE PATH "" FORCE)
endforeach()
