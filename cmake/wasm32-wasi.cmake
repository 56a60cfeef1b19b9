# The browser page: clang's WebAssembly target with Debian's wasi-libc, libc++ and compiler-rt
# builtins (packages clang-14, lld-14, llvm-14, wasi-libc, libc++-14-dev-wasm32,
# libclang-rt-14-dev-wasm32). Everything the build needs comes prebuilt from those packages, so
# nothing is compiled into a cache outside the build tree.
#
# Every tool and every folder is named by its full path in those packages: a compiler, linker or
# header that happens to be on PATH or in /usr/local would give another module, one whose
# imports the page's bridge may not supply.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(HARMCALC_WEB ON CACHE BOOL "Build the browser page instead of a desktop program" FORCE)

set(HARMCALC_LLVM_BIN /usr/lib/llvm-14/bin)
set(HARMCALC_WASI_SYSROOT /usr)
find_program(HARMCALC_WASM_CXX NAMES clang++ PATHS ${HARMCALC_LLVM_BIN} NO_DEFAULT_PATH REQUIRED)
find_program(HARMCALC_WASM_LD NAMES wasm-ld PATHS ${HARMCALC_LLVM_BIN} NO_DEFAULT_PATH REQUIRED)
find_program(HARMCALC_WASM_AR NAMES llvm-ar PATHS ${HARMCALC_LLVM_BIN} NO_DEFAULT_PATH REQUIRED)
find_program(HARMCALC_WASM_RANLIB NAMES llvm-ranlib PATHS ${HARMCALC_LLVM_BIN} NO_DEFAULT_PATH
    REQUIRED)
set(CMAKE_CXX_COMPILER ${HARMCALC_WASM_CXX})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# GNU ar cannot index WebAssembly objects; the linker needs the index.
set(CMAKE_AR ${HARMCALC_WASM_AR} CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${HARMCALC_WASM_RANLIB} CACHE FILEPATH "" FORCE)
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")

execute_process(COMMAND ${HARMCALC_WASM_CXX} -print-resource-dir
    OUTPUT_VARIABLE HARMCALC_WASM_RESOURCE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
# Only the WASI headers: clang would also search /usr/local/include and the host's /usr/include.
set(HARMCALC_WASI_INCLUDES
    ${HARMCALC_WASI_SYSROOT}/include/wasm32-wasi/c++/v1
    ${HARMCALC_WASM_RESOURCE_DIR}/include
    ${HARMCALC_WASI_SYSROOT}/include/wasm32-wasi)
set(HARMCALC_WASI_INCLUDE_FLAGS "")
foreach(folder IN LISTS HARMCALC_WASI_INCLUDES)
    if(NOT IS_DIRECTORY ${folder})
        message(FATAL_ERROR "The page's build needs ${folder}: bash tools/deps.sh test installs it")
    endif()
    string(APPEND HARMCALC_WASI_INCLUDE_FLAGS " -isystem ${folder}")
endforeach()

# libc++ for WASI is built without exceptions. Its version 14 has no std::from_chars for
# floating point; the header fills that gap for every file, the core's included, unchanged.
set(CMAKE_CXX_FLAGS_INIT "--sysroot=${HARMCALC_WASI_SYSROOT} -nostdinc${HARMCALC_WASI_INCLUDE_FLAGS} -fno-exceptions -include ${CMAKE_CURRENT_LIST_DIR}/../ui/web/from_chars_double.h")
# The driver takes a linker named by its full path through -fuse-ld (version 14 ignores
# --ld-path for this target). The compile flags above reach the link line too, where the
# header ones have nothing to do.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=${HARMCALC_WASM_LD} -Wno-unused-command-line-argument")
# The page carries its modules, so their size is the page's: the smallest code (-Oz), and the
# whole program optimised at the link, where unused code and needless inlining go. Together a
# fifth smaller than -Os, and a twentieth compressed. Neither changes a result: no fast-math,
# and WebAssembly has no fused multiply-add to contract to.
string(APPEND CMAKE_CXX_FLAGS_INIT " -flto")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -flto")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "The page's flags: the smallest code"
    FORCE)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
