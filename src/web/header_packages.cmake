# The web build takes the two header-only libraries (nlohmann's JSON, CLI11)
# from the host's Debian packages. Their own package files would put all of
# /usr/include, the host C library's headers among them, before the web
# toolchain's; instead each gets an include root that holds its folder alone
# (as tl5_sees does), and a package file of its own in the build tree that
# find_package reads.
function(tl5_header_package package target header_folder)
  find_path(${package}_HEADERS ${header_folder} PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(root ${CMAKE_BINARY_DIR}/third/${package})
  file(MAKE_DIRECTORY ${root})
  if(NOT IS_SYMLINK ${root}/${header_folder})
    file(CREATE_LINK ${${package}_HEADERS}/${header_folder} ${root}/${header_folder} SYMBOLIC)
  endif()
  set(config ${CMAKE_BINARY_DIR}/third/${package}-config)
  file(WRITE ${config}/${package}Config.cmake
       "if(NOT TARGET ${target})\n"
       "  add_library(${target} INTERFACE IMPORTED)\n"
       "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${root})\n"
       "endif()\n")
  set(${package}_DIR ${config} CACHE PATH "" FORCE)
endfunction()

tl5_header_package(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
tl5_header_package(CLI11 CLI11::CLI11 CLI)
