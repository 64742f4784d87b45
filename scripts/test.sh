#!/usr/bin/env bash
# Checks the format of every source, builds Invest with warnings as errors and runs every test; then
# every test once more under AddressSanitizer and UndefinedBehaviorSanitizer, and every benchmark once
# in a quick mode (not timed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
unset DISPLAY
export QT_QPA_PLATFORM=offscreen

# The project's .clang-format over every source (SQL texts stay as written: string literals are never
# broken).
find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

INVEST_WERROR=ON scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DINVEST_SANITIZE=ON -DINVEST_WERROR=ON >/dev/null
cmake --build build-asan -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# Benchmarks must build and run; their figures are read by people, never checked here. The store
# benchmark generates a small store for this quick run.
export INVEST_BENCH_INVESTMENTS="${INVEST_BENCH_INVESTMENTS:-10}" INVEST_BENCH_YEARS="${INVEST_BENCH_YEARS:-5}"
for b in build/bin/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.01 >/dev/null
done
echo "all tests passed"
