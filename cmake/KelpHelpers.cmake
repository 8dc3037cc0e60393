# Small helpers shared by every folder's CMakeLists.

# kelp_library(NAME SOURCES... [DEPS targets...]): one static library per folder.
function(kelp_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# kelp_test(LABEL SOURCES... DEPS...): one GoogleTest binary per subsystem, labelled for CTest.
function(kelp_test label)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  kelp_suite_enabled(${label} enabled)
  if(NOT enabled)
    return()
  endif()
  set(target ${label}_tests)
  string(REPLACE "/" "_" target ${target})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KELP_TEST_TARGETS ${target})
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${label}.")
endfunction()

# kelp_bench(NAME SOURCES... DEPS...): a Google Benchmark binary under bench/.
function(kelp_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# kelp_fuzz(NAME SOURCES... DEPS...): a libFuzzer target fuzz_NAME; its seed corpus is fuzz/corpus/NAME.
function(kelp_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KELP_FUZZ_TARGETS fuzz_${name})
endfunction()

# kelp_existing_targets(OUT names...): the names among these that are targets already.
# Suites link the libraries of their subsystem that exist so far.
function(kelp_existing_targets out)
  set(found)
  foreach(name IN LISTS ARGN)
    if(TARGET ${name})
      list(APPEND found ${name})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# kelp_add_existing_subdirs(dirs...): add the folders below this one that have a CMakeLists.txt.
macro(kelp_add_existing_subdirs)
  foreach(_kelp_dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_kelp_dir}/CMakeLists.txt)
      add_subdirectory(${_kelp_dir})
    endif()
  endforeach()
endmacro()
