# Tests of a Windows cross build: GoogleTest built for the target from the sources Debian's
# googletest package ships, and every test program run under Wine through cmake/wine-run.in, so
# that `ctest` (and the test discovery at build time) work as they do for a native build.

set(TOKIVO_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest sources to build for the target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOKIVO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest and GTest::gtest_main, as the installed package does.

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # Debian's wine64 keeps its loader in its own library folder, off the PATH.
  find_program(TOKIVO_WINE NAMES wine64 PATHS /usr/lib/wine REQUIRED)
  set(TOKIVO_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()

# A Wine start takes seconds when the machine is busy (and the first one makes the prefix): the
# test lists are read when ctest starts rather than after every link, with time to spare.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
function(gtest_discover_tests target)
  _gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 ${ARGN})
endfunction()
