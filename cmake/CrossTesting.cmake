# Tests of a cross build: GoogleTest compiled from Debian's sources with the target's
# compiler, and test programs run through CMAKE_CROSSCOMPILING_EMULATOR (Wine for Windows).
set(PRAVEX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${PRAVEX_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${PRAVEX_GTEST_SOURCE_DIR} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${PRAVEX_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The Wine prefix lives in the build folder, so a run never touches the user's own.
set(PRAVEX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Private Wine prefix of the test runs")
if(WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run.sh --prefix=${PRAVEX_WINEPREFIX})
endif()

# The native pravex-cli whose output the cross-built one must repeat (tests/windows).
set(PRAVEX_NATIVE_CLI "" CACHE FILEPATH "pravex-cli of a native build, for the comparison test")
