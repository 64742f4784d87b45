#!/usr/bin/env bash
# Sets up and builds Invest, then shows the program's window on the demo store (created on first
# use). Without a display it writes the window's picture under build/ instead, prints the demo
# store's yields and says where the picture is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build

data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="$HOME/.local/share"
store="${INVEST_DEMO_STORE:-$data/invest/demo.invest}"
mkdir -p "$(dirname "$store")"
# A demo store that the check does not find clean (say, left over from an old build) is set aside
# and made anew.
if [ -f "$store" ] && ! build/bin/invest-store check "$store" >/dev/null 2>&1; then
  aside="$store.broken-$(date +%Y%m%d%H%M%S)"
  mv "$store" "$aside"
  echo "演示数据文件有问题，已移到 $aside，重新创建。"
fi
# A demo store made in an earlier month stops before the last month end; it is set aside and made
# anew up to that day, so that this year's yields and overview have figures.
if [ -f "$store" ]; then
  month_end="$(date -d "$(date +%Y-%m-01) -1 day" +%Y%m%d)"
  last="$(sqlite3 -readonly "$store" 'SELECT IFNULL(MAX(nDate), 0) FROM InOut' 2>/dev/null || echo 0)"
  if [ "$last" -gt 0 ] && [ "$last" -lt "$month_end" ]; then
    aside="$store.old-$(date +%Y%m%d%H%M%S)"
    mv "$store" "$aside"
    echo "演示数据只记录到 $last，已移到 $aside，重新创建到 $month_end。"
  fi
fi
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
