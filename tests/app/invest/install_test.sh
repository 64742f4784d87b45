#!/usr/bin/env bash
# Installs the build into a fresh folder and runs the installed programs from there: every library
# they need must come with them, the module must load from its installed place, and the desktop
# entry and icon must be where desktop menus look.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

test -f "$prefix/share/applications/invest.desktop"
grep -q '^Exec=invest' "$prefix/share/applications/invest.desktop"
grep -q '^Icon=invest$' "$prefix/share/applications/invest.desktop"
test -f "$prefix/share/icons/hicolor/scalable/apps/invest.svg"
for program in invest invest-store invest-yield; do
  if ldd "$prefix/bin/$program" | grep -q "not found"; then
    echo "$program: a library is missing"; ldd "$prefix/bin/$program"; exit 1
  fi
  if ldd "$prefix/bin/$program" | grep -q "$build"; then
    echo "$program: uses a library of the build folder"; exit 1
  fi
done

export XDG_CONFIG_HOME="$prefix/config" XDG_DATA_HOME="$prefix/data"
unset INVEST_DEMO_STORE
"$prefix/bin/invest-store" demo "$prefix/demo.invest" >/dev/null
"$prefix/bin/invest" --screenshot "$prefix/shot.png" "$prefix/demo.invest"
test -s "$prefix/shot.png"
yields="$("$prefix/bin/invest-yield" --store "$prefix/demo.invest")"
test -n "$yields"
echo "installed programs run"
