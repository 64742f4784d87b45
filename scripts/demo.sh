#!/usr/bin/env bash
# Builds Invest, creates the demo store on first use and prints the year-by-year yields of every
# investment in it and of all of them together.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null
store="${INVEST_DEMO_STORE:-${XDG_DATA_HOME:-$HOME/.local/share}/invest/demo.invest}"
mkdir -p "$(dirname "$store")"
if [ ! -f "$store" ]; then
  build/bin/invest-store demo "$store"
fi
build/bin/invest-yield --store "$store"
