#!/usr/bin/env bash
# Builds everything, warnings as errors, with AddressSanitizer and UndefinedBehaviorSanitizer
# twice, by gcc in build-asan/ and by clang in build-clang/ (the two
# compilers' sanitizers catch different faults), and runs the whole test
# suite in both. The clang build also runs every fuzz target for a few
# seconds (MIREL_FUZZ_SECONDS; the README says how to run them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
# The floors first: no file includes one of a floor above its own.
tools/floors.sh
# The layout of the C++ sources (.clang-format), as early: it takes seconds.
tools/format.sh
# Then the game alone, as players build it (no tests): a configure that
# looks GoogleTest or Google Benchmark up fails here.
cmake -S . -B build-game -G Ninja -DMIREL_BUILD_TESTS=OFF -DMIREL_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build-game
cmake -S . -B build-asan -G Ninja -DMIREL_SANITIZE=ON -DMIREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
if ! command -v clang++ >/dev/null; then
  echo "test.sh: no clang++ here: the clang build and the fuzz targets did not run" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DMIREL_SANITIZE=ON -DMIREL_FUZZ=ON -DMIREL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-clang
ctest --test-dir build-clang --output-on-failure -j "$(nproc)"
