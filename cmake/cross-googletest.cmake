# GoogleTest for a cross build: Debian's libgtest-dev ships the sources, which are built here with
# the target's compiler. A small package file makes find_package(GTest) find these targets under
# the names the tests link.
set(HARMCALC_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources to build for the target")
if(NOT EXISTS ${HARMCALC_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${HARMCALC_GOOGLETEST_SOURCE_DIR} "
        "(Debian's libgtest-dev has them; tools/deps.sh installs it)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# SYSTEM: our warnings, errors included, are for our code, not for GoogleTest's headers.
add_subdirectory(${HARMCALC_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest
    EXCLUDE_FROM_ALL SYSTEM)
# Recent GoogleTest names its targets GTest::... itself; older releases do not. Built like the
# tests' own sources (HARMCALC_TEST_CXX_FLAGS, tests/CMakeLists.txt), not like the program:
# MinGW's -O3 made gtest-all.cc the build's slowest file.
separate_arguments(harmcalc_gtest_flags NATIVE_COMMAND "${HARMCALC_TEST_CXX_FLAGS}")
foreach(name IN ITEMS gtest gtest_main gmock gmock_main)
    target_compile_options(${name} PRIVATE ${harmcalc_gtest_flags})
    if(NOT TARGET GTest::${name})
        add_library(GTest::${name} ALIAS ${name})
    endif()
endforeach()

set(gtest_config_dir ${PROJECT_BINARY_DIR}/googletest-config)
file(WRITE ${gtest_config_dir}/GTestConfig.cmake
    "# Written by harmcalc's build: GoogleTest is built in this tree, its targets exist already.\n"
    "set(GTest_FOUND TRUE)\n")
set(GTest_DIR ${gtest_config_dir} CACHE PATH "GoogleTest package built in this tree" FORCE)
