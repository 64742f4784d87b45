#!/usr/bin/env bash
# Sets up and builds Invest, then shows the program's window on the demo store (created on first
# use). Without a display it writes the window's picture under build/ instead, prints the demo
# store's yields and says where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh >/dev/null

data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="$HOME/.local/share"
store="${INVEST_DEMO_STORE:-$data/invest/demo.invest}"
mkdir -p "$(dirname "$store")"
if [ ! -f "$store" ]; then
  build/bin/invest-store demo "$store"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec build/bin/invest "$store"
fi

picture="$PWD/build/invest-demo.png"
build/bin/invest --screenshot "$picture" "$store" >/dev/null
build/bin/invest-yield --store "$store"
echo
echo "没有图形显示，所以没有打开窗口。窗口的图片在：$picture"
