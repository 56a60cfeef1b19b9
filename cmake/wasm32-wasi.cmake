# The browser page: clang's WebAssembly target with Debian's wasi-libc, libc++ and compiler-rt
# builtins (packages wasi-libc, libc++-dev-wasm32, libclang-rt-dev-wasm32, lld). Everything the
# build needs comes prebuilt from those packages, so nothing is compiled into a cache outside the
# build tree.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(HARMCALC_WEB ON CACHE BOOL "Build the browser page instead of a desktop program" FORCE)

find_program(HARMCALC_WASM_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(HARMCALC_WASM_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(HARMCALC_WASM_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)
set(CMAKE_CXX_COMPILER ${HARMCALC_WASM_CXX})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# GNU ar cannot index WebAssembly objects; the linker needs the index.
set(CMAKE_AR ${HARMCALC_WASM_AR} CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB ${HARMCALC_WASM_RANLIB} CACHE FILEPATH "" FORCE)
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")

# libc++ for WASI is built without exceptions. Its version 14 has no std::from_chars for
# floating point; the header fills that gap for every file, the core's included, unchanged.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -include ${CMAKE_CURRENT_LIST_DIR}/../ui/web/from_chars_double.h")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
