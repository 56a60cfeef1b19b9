# Tests of the Windows build run under Wine, through the toolchain's emulator
# (tools/windows/wine-run.sh). CTest reads the script below before any other test file, so one
# private Wine (two prefixes and an Xvfb) serves the whole run; it removes itself when CTest ends.
# Tests are listed at test time, under that Wine, so building needs no Wine at all.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

set(HARMCALC_WINE_ENV_SCRIPT ${PROJECT_SOURCE_DIR}/tools/windows/wine-env.sh)
set(HARMCALC_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/windows/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-ctest-environment.cmake.in
    ${PROJECT_BINARY_DIR}/wine-ctest-environment.cmake @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
    ${PROJECT_BINARY_DIR}/wine-ctest-environment.cmake)
