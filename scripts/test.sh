#!/usr/bin/env bash
# Checks the format of every source, builds Invest with warnings as errors and runs every test; then
# every test once more under AddressSanitizer and UndefinedBehaviorSanitizer, and every benchmark once
# in a quick mode (not timed). Each stage's whole output goes to a log in its build folder; the
# terminal gets the build's progress, what failed, and a short summary as the last lines.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
scripts/setup.sh
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
jobs="${INVEST_JOBS:-$(nproc)}"
# Qt wants a runtime folder of the user's own; the tests get a private one, never the desktop's.
XDG_RUNTIME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/invest-test-runtime.XXXXXX")"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

summary=()
passed_total=0
failed_total=0

finish() {
  local status=$1 elapsed=$((SECONDS - started))
  echo
  echo "== summary"
  for line in "${summary[@]}"; do
    echo "  $line"
  done
  echo "  time: $((elapsed / 60)) min $((elapsed % 60)) s"
  echo "$passed_total passed, $failed_total failed"
  exit "$status"
}

# run_tests FOLDER LABEL [VAR=VALUE...]: the folder's tests, with the counts for the summary. On a
# failure the log less its passing lines is shown (every failing test's output and ctest's list).
run_tests() {
  local dir=$1 label=$2
  shift 2
  local log="$dir/ctest.log" status=0
  echo "== tests: $label"
  env "$@" ctest --test-dir "$dir" --output-on-failure -j "$jobs" >"$log" 2>&1 || status=$?
  local counts total failed
  counts="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
  if [ -z "$counts" ]; then
    cat "$log"
    summary+=("$label: ctest did not run (see $log)")
    failed_total=$((failed_total + 1))
    finish 1
  fi
  total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$counts")"
  failed="$(sed -E 's/.*, ([0-9]+) tests? failed.*/\1/' <<<"$counts")"
  passed_total=$((passed_total + total - failed))
  failed_total=$((failed_total + failed))
  if [ "$status" -ne 0 ]; then
    grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^ +Start +[0-9]+: ' "$log"
    summary+=("$label: $failed of $total tests failed (whole output: $log)")
    finish 1
  fi
  summary+=("$label: all $total tests passed")
  echo "  $total tests passed"
}

# The project's .clang-format over every source (SQL texts stay as written: string literals are never
# broken).
echo "== format"
if ! find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror; then
  summary+=("format: sources differ from .clang-format")
  failed_total=$((failed_total + 1))
  finish 1
fi
summary+=("format: every source as .clang-format says")

echo "== build: build/ (warnings as errors)"
scripts/build.sh build
run_tests build "build/"

echo "== build: build-asan/ (AddressSanitizer, UndefinedBehaviorSanitizer)"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DINVEST_SANITIZE=ON
run_tests build-asan "build-asan/ (sanitizers)" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

# Benchmarks must build and run; their figures are read by people, never checked here. The store
# benchmark generates a small store for this quick run.
echo "== benchmarks (quick mode, not timed)"
export INVEST_BENCH_INVESTMENTS="${INVEST_BENCH_INVESTMENTS:-10}" INVEST_BENCH_YEARS="${INVEST_BENCH_YEARS:-5}"
ran=0
: >build/bench.log
for b in build/bin/bench_*; do
  [ -x "$b" ] || continue
  if ! "$b" --benchmark_min_time=0.01 >>build/bench.log 2>&1; then
    tail -n 40 build/bench.log
    summary+=("benchmarks: $(basename "$b") failed (whole output: build/bench.log)")
    failed_total=$((failed_total + 1))
    finish 1
  fi
  ran=$((ran + 1))
done
summary+=("benchmarks: $ran programs ran once each (output: build/bench.log)")
finish 0
