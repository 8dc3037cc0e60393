# Build options: warnings, ccache, sanitizer builds and which suites a build carries.

option(KELP_BUILD_TESTS "Build the GoogleTest suites" ON)
option(KELP_BUILD_BENCH "Build the Google Benchmark suites" ON)
option(KELP_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
# A comma-free list such as "address;undefined" or "thread"; empty for a plain build.
set(KELP_SANITIZE "" CACHE STRING "Sanitizers to build with")
# Test suites (subsystem labels) this build registers; empty means all of them.
set(KELP_TEST_SUITES "" CACHE STRING "Test suites to build, e.g. engine;net;game")

find_program(KELP_CCACHE ccache)
if(KELP_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KELP_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KELP_CCACHE})
endif()

add_compile_options(-Wall -Wextra)

if(KELP_SANITIZE)
  list(JOIN KELP_SANITIZE "," _kelp_san)
  add_compile_options(-fsanitize=${_kelp_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_kelp_san})
endif()

if(KELP_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Whether the suite with this label is part of this build.
function(kelp_suite_enabled label out)
  if(NOT KELP_TEST_SUITES OR label IN_LIST KELP_TEST_SUITES)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()
