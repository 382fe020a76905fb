# Fuzz targets: libFuzzer programs, built by clang with -DMIREL_FUZZ=ON (the
# sanitizer build of tools/test.sh); without it the calls do nothing.
#
# fuzz_target(<name> DEPS <libs>... [SEEDS <files>...] [ARGS <options>...])
# builds fuzz_<name> from <name>.cpp in the calling folder and adds the test
# fuzz.<name>: MIREL_FUZZ_SECONDS seconds of fuzzing, starting from the seed
# files (names of the built game folder, or absolute paths) and the corpus
# it keeps in <build>/fuzz/<name>, with the libFuzzer options given (say a
# -max_len that holds the largest seed whole). Any crash, sanitizer
# report or leak fails the test.
set(MIREL_FUZZ_SECONDS 3 CACHE STRING "How long each fuzz target runs as a test")

function(fuzz_target name)
  if(NOT MIREL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(FT "" "" "DEPS;SEEDS;ARGS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE fuzzsupport ${FT_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_${name} content)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seedFiles)
  foreach(f ${FT_SEEDS})
    if(IS_ABSOLUTE ${f})
      list(APPEND seedFiles ${f})
    else()
      list(APPEND seedFiles ${GAME_DIR}/${f})
    endif()
  endforeach()
  list(JOIN seedFiles "," seeds)
  set(seedArg)
  if(seeds)
    set(seedArg -seed_inputs=${seeds})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND fuzz_${name} -max_total_time=${MIREL_FUZZ_SECONDS} -seed=1 -timeout=20
            -rss_limit_mb=2560 -print_final_stats=1 ${FT_ARGS} ${seedArg} ${corpus})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
