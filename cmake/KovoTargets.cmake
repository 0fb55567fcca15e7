# Helpers that every folder uses to declare its libraries, tests, fuzz
# targets and benchmarks, so flags and labels stay the same everywhere.

# kovo_library(NAME SOURCES... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# The folder that declares a library is its public include root.
function(kovo_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# kovo_test(NAME LABEL label SOURCES... DEPS ...)
# One GoogleTest program, run as one CTest test that carries the subsystem label.
function(kovo_test name)
  cmake_parse_arguments(A "" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT A_LABEL)
    message(FATAL_ERROR "kovo_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL}" TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KOVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# kovo_fuzzer(NAME LABEL label SOURCES... DEPS ... [SEEDS dir])
# A libFuzzer target; CTest runs it for KOVO_FUZZ_SECONDS on its seed folder.
function(kovo_fuzzer name)
  if(NOT KOVO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "LABEL;SEEDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${_corpus})
  set(_args -max_total_time=${KOVO_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
            -print_final_stats=1 ${_corpus})
  if(A_SEEDS)
    list(APPEND _args ${A_SEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${_args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz;${A_LABEL}"
    TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KOVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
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
