# Project helpers: libraries, tests, benchmarks and fuzz targets.

# qv_library(NAME SOURCES a.cpp ... LIBS dep ...)
function(qv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# qv_test(NAME SOURCES a.cpp ... LIBS dep ...)
# Every test runs in its own process (gtest_discover_tests), so globals start fresh,
# with SDL's dummy video driver and in its own empty working directory; a cross build
# runs the tests, and discovers them, through its emulator.
function(qv_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main pthread)
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
  file(MAKE_DIRECTORY ${workdir})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${workdir} DISCOVERY_TIMEOUT 60)
  # The environment is set after discovery: a list handed through discovery keeps only
  # its first value.
  set(env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  string(APPEND env ";LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
  # A cross build's tests start the programs they run as children through its emulator.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    string(APPEND env ";QV_EMULATOR=${emulator}")
  endif()
  set(envfile ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(WRITE ${envfile} "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${envfile})
endfunction()

# qv_bench(NAME SOURCES a.cpp ... LIBS dep ...)
function(qv_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark pthread)
  set_property(GLOBAL APPEND PROPERTY QV_BENCHES ${name})
endfunction()

# qv_fuzzer(NAME SOURCES fuzz_x.cpp LIBS dep ... [SEEDS seeds_x.cpp SEED_LIBS dep ...])
# Builds fuzz_NAME (libFuzzer) and, with SEEDS, seeds_NAME, a program that writes a
# seed corpus into the folder given as its argument.
function(qv_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;SEEDS;SEED_LIBS" ${ARGN})
  add_executable(fuzz_${name} ${A_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  # All targets side by side at the top of the build tree, where scripts/fuzz.sh looks.
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  if(A_SEEDS)
    add_executable(seeds_${name} ${A_SEEDS})
    target_link_libraries(seeds_${name} PRIVATE ${A_SEED_LIBS})
    set_target_properties(seeds_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, so that
# each area keeps its tests, benchmarks or fuzz targets in a folder of its own.
function(qv_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
