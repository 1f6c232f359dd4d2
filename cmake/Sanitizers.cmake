# WINSIM_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer everywhere.
# WINSIM_FUZZ (clang only): the same, and every library is built with libFuzzer's
# coverage so the targets of tests/fuzz see inside it; the test programs come
# from the same objects, so one sanitized build serves the tests and the fuzzing
# (scripts/sanitized-build.sh).
#
# With clang the sanitizer runtime is the shared one: the stand-in modules are
# shared objects linked with --no-undefined, and GCC links its runtime that way
# anyway.
option(WINSIM_FUZZ "Build the libFuzzer targets of tests/fuzz (clang only; implies WINSIM_SANITIZE)" OFF)
if(WINSIM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "WINSIM_FUZZ needs clang and clang++ (CC=clang CXX=clang++)")
  endif()
  set(WINSIM_SANITIZE ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WINSIM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_link_options(-shared-libsan)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                    OUTPUT_VARIABLE winsim_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(winsim_asan_runtime_dir ${winsim_asan_runtime} DIRECTORY)
    list(APPEND CMAKE_BUILD_RPATH ${winsim_asan_runtime_dir})
  endif()
endif()
