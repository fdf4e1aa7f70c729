#!/usr/bin/env bash
# Set-up, build and run every test once: the format check, the bounded fuzz
# runs, the programs and their end-to-end tests in the normal build (warnings
# are errors) and the unit tests in the AddressSanitizer +
# UndefinedBehaviorSanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

scripts/format.sh --check

# Each tree builds its libraries in batches of files (ZV_UNITY): a build from
# nothing takes about half the time.
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON -DZV_BENCH=OFF -DZV_QT=OFF \
  -DZV_UNITY=ON -- zv_fuzzers
ctest --test-dir build-fuzz -j"$jobs" -L fuzz --timeout 600

# The unit tests run in the sanitizer tree below; this tree builds the
# programs and their end-to-end tests.
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON -DZV_UNITY=ON -DZV_UNIT_TESTS=OFF
ctest --test-dir build -j"$jobs" -LE 'fuzz|walk' --timeout 600
# The desktop walks drive virtual displays by keyboard and mouse; they run
# after the other tests, two at a time, so that no other test's load delays
# what they wait for.
ctest --test-dir build -j2 -L walk --timeout 600

# The sanitizer tree runs no end-to-end test, so it builds neither them nor
# the programs only they run.
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DZV_WERROR=ON -DZV_SANITIZE=ON -DZV_BENCH=OFF -DZV_E2E=OFF \
  -DZV_UNITY=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j"$jobs" -LE 'fuzz|e2e' --timeout 900

