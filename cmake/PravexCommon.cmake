# What the main build and the standalone fuzz build share: warnings, libraries, modules.

get_filename_component(PRAVEX_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

add_library(pravex_warnings INTERFACE)
if(MSVC)
  target_compile_options(pravex_warnings INTERFACE /W4 $<$<BOOL:${PRAVEX_WERROR}>:/WX>)
else()
  target_compile_options(pravex_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                         $<$<BOOL:${PRAVEX_WERROR}>:-Werror>)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
if(NOT WIN32)
  pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
endif()
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)

# Adds one static library made of every source in the calling folder.
function(pravex_module name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PRAVEX_ROOT}/src/core ${PRAVEX_ROOT}/src)
  target_link_libraries(${name} PRIVATE pravex_warnings)
endfunction()
