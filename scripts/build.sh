#!/usr/bin/env bash
# Configures and builds Invest: scripts/build.sh [FOLDER [CMAKE OPTION...]]. FOLDER is build/ unless
# given (or named by $INVEST_BUILD_DIR). Both README commands build build/ with this one configuration,
# warnings as errors included, so that running after testing (or the other way round) rebuilds
# nothing. Later options win over the defaults (the sanitizer build passes its own build type).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-${INVEST_BUILD_DIR:-build}}"
[ $# -eq 0 ] || shift
jobs="${INVEST_JOBS:-$(nproc)}"

options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINVEST_WERROR=ON)
# A compiler cache where there is one; without it the build is the same, only slower to repeat.
if command -v ccache >/dev/null 2>&1; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

if [ ! -f "$build/build.ninja" ]; then
  echo "Building $build/ for the first time: about 15 CPU-minutes (some 2 minutes on 8 cores, 8 on 2);"
  echo "later builds redo only what changed."
fi
mkdir -p "$build"
if ! cmake -S . -B "$build" "${options[@]}" "$@" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  exit 1
fi

# On a terminal the build tool keeps one status line that counts up. Otherwise (a log, CI) its one
# line per step is folded into a line per tenth of the build; warnings and errors pass unchanged,
# and the whole output stays in $build/build.log.
if [ -t 1 ]; then
  cmake --build "$build" -j "$jobs"
else
  cmake --build "$build" -j "$jobs" 2>&1 | tee "$build/build.log" | awk '
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2), step, "/")
      done = step[1] + 0; total = step[2] + 0
      percent = int(100 * done / total)
      if (percent >= shown || done == total) {
        printf "  %s: %d of %d steps built\n", build, done, total
        shown = percent - percent % 10 + 10
      }
      next
    }
    /^ninja: no work to do/ { printf "  %s: up to date\n", build; next }
    { print }' build="$build"
fi
