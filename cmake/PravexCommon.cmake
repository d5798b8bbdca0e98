# What the main build and the standalone fuzz build share: warnings, libraries, modules.

get_filename_component(PRAVEX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

add_library(pravex_warnings INTERFACE)
if(MSVC)
  target_compile_options(pravex_warnings INTERFACE /W4 $<$<BOOL:${PRAVEX_WERROR}>:/WX>)
else()
  target_compile_options(pravex_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                         $<$<BOOL:${PRAVEX_WERROR}>:-Werror>)
endif()

if(WIN32 AND NOT CMAKE_CROSSCOMPILING)
  # A native Windows build (vcpkg, MSYS2) finds libzip's own CMake package; the modules
  # link it under the name the pkg-config lookup gives elsewhere.
  find_package(libzip CONFIG REQUIRED)
  add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::LIBZIP INTERFACE libzip::zip)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # The static libzip of tools/windows-deps.sh exports no DLL symbols and needs zlib after it.
  set(ZLIB_USE_STATIC_LIBS ON)
  find_package(ZLIB REQUIRED)
  target_compile_definitions(PkgConfig::LIBZIP INTERFACE ZIP_STATIC)
  target_link_libraries(PkgConfig::LIBZIP INTERFACE ZLIB::ZLIB bcrypt advapi32)
  # Its folder lies outside the target's root, where find_library does not look.
  target_link_directories(PkgConfig::LIBZIP INTERFACE ${LIBZIP_LIBRARY_DIRS})
endif()
if(NOT WIN32)
  pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
endif()
# FFTW3 (double precision) for the spectra: its pkg-config file natively and in the cross
# build's prefix, its CMake package in a native Windows build.
if(WIN32 AND NOT CMAKE_CROSSCOMPILING)
  find_package(FFTW3 CONFIG REQUIRED)
  add_library(PkgConfig::FFTW3 INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::FFTW3 INTERFACE FFTW3::fftw3)
else()
  pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING)
  target_link_directories(PkgConfig::FFTW3 INTERFACE ${FFTW3_LIBRARY_DIRS})
endif()
find_package(Threads REQUIRED)
if(CMAKE_CROSSCOMPILING)
  # Header-only libraries come from the build machine; only their own folders are put on
  # the include path so its system headers never mix with the target's.
  set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
  foreach(_dir CLI nlohmann)
    if(NOT EXISTS ${_host_headers}/${_dir})
      file(MAKE_DIRECTORY ${_host_headers})
      file(CREATE_LINK /usr/include/${_dir} ${_host_headers}/${_dir} SYMBOLIC)
    endif()
  endforeach()
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${_host_headers})
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_host_headers})
else()
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json REQUIRED)
endif()

# Puts the headers of one source folder on a target's include path, and only those: the
# target sees a folder of its own holding a single link named like the source folder, so
# `#include "config/ini.hpp"` resolves while the headers of a module it does not link are
# not found.  A wrong include then fails to compile instead of adding an arrow the layers
# do not allow.  An optional prefix puts the link one folder down (the GUI's areas are
# included as "gui/<area>/...", beside core modules of the same names).  Folder links need
# a privilege on a Windows host; there the source folder's parent is used (its parent's
# parent with a prefix) and the check is left to the other builds.
function(pravex_expose_headers target scope dir)
  set(_prefix "${ARGV3}")
  get_filename_component(_leaf ${dir} NAME)
  if(CMAKE_HOST_WIN32)
    get_filename_component(_root ${dir} DIRECTORY)
    if(_prefix)
      get_filename_component(_root ${_root} DIRECTORY)
    endif()
  else()
    set(_root ${CMAKE_BINARY_DIR}/module-include/${target})
    set(_link_dir ${_root})
    if(_prefix)
      set(_link_dir ${_root}/${_prefix})
    endif()
    if(NOT IS_SYMLINK ${_link_dir}/${_leaf})
      file(MAKE_DIRECTORY ${_link_dir})
      file(CREATE_LINK ${dir} ${_link_dir}/${_leaf} SYMBOLIC)
    endif()
  endif()
  target_include_directories(${target} ${scope} ${_root})
endfunction()

# Adds one static library made of every source in the calling folder.  Its users see its
# headers; the modules it may use are the ones it links.
function(pravex_module name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_sources})
  pravex_expose_headers(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE pravex_warnings)
endfunction()
