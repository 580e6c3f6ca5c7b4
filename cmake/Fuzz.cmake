# The fuzz build (preset "fuzz"): clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer. Every library is instrumented for coverage; only the targets in
# fuzz/ link the fuzzer's own main (fuzz/CMakeLists.txt).

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz build needs clang with its libFuzzer runtime (clang-14, libclang-rt-14-dev)")
endif()

set(NORVANE_FUZZ_SANITIZERS address,undefined)
# Part of clang's "undefined" already; named in case a clang leaves it out.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=float-cast-overflow)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=float-cast-overflow)
check_cxx_source_compiles("int main() { return 0; }" NORVANE_HAS_FLOAT_CAST_OVERFLOW)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NORVANE_HAS_FLOAT_CAST_OVERFLOW)
  string(APPEND NORVANE_FUZZ_SANITIZERS ",float-cast-overflow")
endif()

# Any sanitizer report ends the run, so the fuzzer sees it as a crash.
add_compile_options(-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,${NORVANE_FUZZ_SANITIZERS}
                    -fno-sanitize-recover=all)
add_link_options(-fsanitize=${NORVANE_FUZZ_SANITIZERS})
