#!/usr/bin/env bash
# Configures and builds Invest into build/ (or the folder given as $INVEST_BUILD_DIR); warnings stop the
# build when INVEST_WERROR=ON (as in the test command).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${INVEST_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINVEST_WERROR="${INVEST_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"
