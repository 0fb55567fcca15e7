# Helpers that every folder uses to declare its libraries, tests, fuzz
# targets and benchmarks, so flags and labels stay the same everywhere.

# The programs the tests start, found once for every folder.
# The Python interpreter itself for the test scripts: a version manager's
# wrapper first in the PATH (as pyenv's shims) costs seconds at every start.
# Without one found, a test that needs it fails naming python3.
find_program(KOVO_PYTHON3 python3)
set(KOVO_TEST_PYTHON python3)
if(KOVO_PYTHON3)
  set(KOVO_TEST_PYTHON ${KOVO_PYTHON3})
  execute_process(COMMAND ${KOVO_PYTHON3} -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE _kovo_python OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_kovo_python)
    set(KOVO_TEST_PYTHON ${_kovo_python})
  endif()
endif()
# KOVO_WITH_XVFB: the words that run a test's command on a virtual X display
# of its own (tools/with-xvfb.sh: the server picks a free display and is
# waited for); empty when the build found no Xvfb.
find_program(KOVO_XVFB Xvfb)
set(KOVO_WITH_XVFB "")
if(KOVO_XVFB)
  set(KOVO_WITH_XVFB bash ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh)
endif()

# kovo_library(NAME SOURCES... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# The folder that declares a library is its public include root.
function(kovo_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# The test framework's header, precompiled once and reused by every test
# program: parsing gtest.h was the larger part of compiling a small test file.
# Reusing needs the same compile flags in every test program, which the
# top-level options give; a program with flags of its own passes NO_PCH.
option(KOVO_TEST_PCH "Precompile the test framework header once for all tests" ON)
# Options for the test programs' own files only (the libraries they test keep
# the build type's). The test command passes -O0: optimizing the expanded
# assertion macros under the sanitizers took the larger part of the build, and the
# code under test stays optimized.
set(KOVO_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options for test program sources")
set(_kovo_test_options ${KOVO_TEST_COMPILE_OPTIONS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports out-of-bounds and overlapping copies inside the inlined
  # std::string and std::vector code where tests build strings and byte
  # buffers: known false positives of that release (e.g. GCC bugs 105651,
  # 107852). Product code keeps these warnings; only test programs drop them.
  list(APPEND _kovo_test_options -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
       -Wno-restrict)
endif()
function(_kovo_test_pch name)
  if(NOT TARGET kovo_test_pch)
    set(_host ${CMAKE_BINARY_DIR}/kovo_test_pch.cpp)
    file(CONFIGURE OUTPUT ${_host} CONTENT "// Builds the tests' precompiled header.\n")
    add_library(kovo_test_pch OBJECT ${_host})
    target_link_libraries(kovo_test_pch PRIVATE GTest::gtest)
    target_compile_options(kovo_test_pch PRIVATE ${_kovo_test_options})
    if(CMAKE_POSITION_INDEPENDENT_CODE)
      # Compiled like the test programs that use it: position-independent
      # executable code, not library code.
      set_target_properties(kovo_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
      target_compile_options(kovo_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    target_precompile_headers(kovo_test_pch PRIVATE <gtest/gtest.h>)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # ccache caches compiles that use the header only without a timestamp in it.
      target_compile_options(kovo_test_pch PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
  target_precompile_headers(${name} REUSE_FROM kovo_test_pch)
endfunction()

# kovo_test(NAME LABEL label SOURCES... DEPS ... [NO_PCH] [SHARDS n])
# One GoogleTest program, run as one CTest test that carries the subsystem
# label; with SHARDS, as n CTest tests NAME_1ofn ... that each run every nth
# case (GoogleTest's sharding), so a long program runs beside the others.
function(kovo_test name)
  cmake_parse_arguments(A "NO_PCH" "LABEL;TIMEOUT;SHARDS" "SOURCES;DEPS" ${ARGN})
  if(NOT A_LABEL)
    message(FATAL_ERROR "kovo_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${_kovo_test_options})
  if(KOVO_TEST_PCH AND NOT A_NO_PCH)
    _kovo_test_pch(${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(_environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KOVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL}" TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${_environment}")
    return()
  endif()
  math(EXPR _last "${A_SHARDS} - 1")
  foreach(_shard RANGE ${_last})
    math(EXPR _number "${_shard} + 1")
    set(_test ${name}_${_number}of${A_SHARDS})
    add_test(NAME ${_test} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${_test} PROPERTIES LABELS "${A_LABEL}" TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "${_environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${_shard}")
  endforeach()
endfunction()

# kovo_fuzzer(NAME LABEL label SOURCES... DEPS ... [SEEDS dir])
# A libFuzzer target; CTest runs it for KOVO_FUZZ_SECONDS on its seed folder.
function(kovo_fuzzer name)
  if(NOT KOVO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "LABEL;SEEDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  # The address checker's settings of a run by hand (see the source).
  if(NOT TARGET kovo_fuzz_sanitizer_defaults)
    add_library(kovo_fuzz_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/fuzz/FuzzSanitizerDefaults.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} kovo_fuzz_sanitizer_defaults)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${_corpus})
  # No symbolizer run for each newly reached function (-print_funcs=0): it
  # took much of a short run's time; crashes are still reported in full.
  set(_args -max_total_time=${KOVO_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
            -print_final_stats=1 -print_funcs=0 ${_corpus})
  if(A_SEEDS)
    list(APPEND _args ${A_SEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${_args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Freed memory is held back from reuse for 16 MB of later frees instead of
  # 256: far more than one input frees, so a use after free within an input is
  # still caught, while the settings readers' many small blocks no longer
  # each land on a fresh page (page faults were most of their time).
  set(_asan "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=16")
  set_tests_properties(${name} PROPERTIES LABELS "fuzz;${A_LABEL}"
    TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KOVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${_asan}")
endfunction()

# kovo_benchmark(NAME LABEL label SOURCES... DEPS ...)
# A Google Benchmark program; CTest only runs it briefly, as a smoke check.
function(kovo_benchmark name)
  if(NOT KOVO_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "bench;${A_LABEL}" TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KOVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
