#!/usr/bin/env bash
# make_screenshot.sh INVEST INVEST-STORE OUT.png: the picture that software centres show, the window
# on the demo household, made offscreen by the programs just built. Settings, data and runtime
# folders are private to this run, so the build never touches a user's files.
set -euo pipefail
invest="$1" store_tool="$2" out="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
unset INVEST_DEMO_STORE
"$store_tool" demo "$work/示例家庭.invest" >/dev/null
mkdir -p "$(dirname "$out")"
"$invest" --screenshot "$work/shot.png" "$work/示例家庭.invest" >/dev/null
mv "$work/shot.png" "$out"
