# game_module(<name> [DEPS <libs>...])
# A static library from every *.cpp in the calling folder except *_test.cpp,
# and, when the folder has any *_test.cpp, a GoogleTest program <name>_tests.
function(game_module name)
  cmake_parse_arguments(GM "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM srcs ${tests})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${GM_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${GM_DEPS})
  endif()
  if(tests)
    game_tests(${name}_tests ${tests} DEPS ${name} ${GM_TEST_DEPS})
  endif()
endfunction()

# game_tests(<name> <sources>... DEPS <libs>...)
# Nothing when the build has no tests (MIREL_BUILD_TESTS off).
function(game_tests name)
  if(NOT MIREL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(GT "" "" "DEPS" ${ARGN})
  add_executable(${name} ${GT_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${GT_DEPS} testsupport testmain)
  target_compile_definitions(${name} PRIVATE
    GAME_DIR="${GAME_DIR}" BUILD_DIR="${CMAKE_BINARY_DIR}" SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
  # Beside each test alone, the whole program once, its tests in a random
  # order (the seed is printed): a test that leaves state another one sees
  # fails here. `ctest -LE whole` leaves these runs out.
  add_test(NAME ${name}.whole COMMAND ${name} --gtest_shuffle --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}.whole PROPERTIES LABELS whole)
endfunction()

# game_program(<target> <file name in the game folder> <sources>... DEPS <libs>...)
function(game_program target outname)
  cmake_parse_arguments(GP "" "" "DEPS" ${ARGN})
  add_executable(${target} ${GP_UNPARSED_ARGUMENTS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${GP_DEPS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${outname} SUFFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${GAME_DIR})
  game_program_link(${target})
endfunction()

# Adds every direct subfolder of the calling folder that has a CMakeLists.txt.
macro(add_all_subdirs)
  file(GLOB _subs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _subs)
  foreach(_f ${_subs})
    get_filename_component(_d ${_f} DIRECTORY)
    add_subdirectory(${_d})
  endforeach()
endmacro()

# Includes every *.cmake file of the calling folder (each data format's build rule).
macro(include_all_rules)
  file(GLOB _rules CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _rules)
  foreach(_f ${_rules})
    include(${_f})
  endforeach()
endmacro()

# game_bench(<name> DEPS <libs>...)
# A Google Benchmark program <name> (not a test) from every *_bench.cpp in
# the calling folder.
function(game_bench name)
  cmake_parse_arguments(GB "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  if(srcs)
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${GB_DEPS} benchmark::benchmark_main)
    bench_run_test(${name})
  endif()
endfunction()

# bench_run_test(<name>)
# The test bench.<name>: the benchmark program <name> run once, each
# benchmark for one short iteration (MIREL_BENCH_ONCE, and a least time of
# next to nothing), so a benchmark that crashes, trips a sanitizer, leaks or
# reports an error fails the tests like any test.
function(bench_run_test name)
  if(NOT MIREL_BUILD_TESTS)
    return()
  endif()
  add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.000001)
  set_tests_properties(bench.${name} PROPERTIES LABELS bench ENVIRONMENT MIREL_BENCH_ONCE=1
    FAIL_REGULAR_EXPRESSION "ERROR OCCURRED" TIMEOUT 300)
endfunction()
