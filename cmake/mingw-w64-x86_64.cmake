# Cross-compiles the Windows program on Linux with MinGW-w64 (x86-64, posix thread model, for
# std::thread and friends). The executables are linked statically, so besides the system's own
# DLLs they need nothing beside them; CTest runs them under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HARMCALC_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HARMCALC_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HARMCALC_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${HARMCALC_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${HARMCALC_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${HARMCALC_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")
# The import-table test and the strip of the packages read the executables with these.
set(CMAKE_OBJDUMP ${HARMCALC_MINGW_TRIPLET}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${HARMCALC_MINGW_TRIPLET}-strip CACHE FILEPATH "")

# Headers and libraries from the MinGW tree only; programs (windres, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HARMCALC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Without these the executables import libstdc++, libgcc and libwinpthread DLLs and do not start.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# add_test and gtest_discover_tests run every .exe target through Wine.
get_filename_component(HARMCALC_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${HARMCALC_SOURCE_ROOT}/tools/windows/wine-run.sh)
