#!/usr/bin/env bash
# check_package.sh PACKAGE.deb: refuses a Debian package of Invest that would not install and run on
# a fresh Debian 12. Unpacks it into a staging root (dpkg -x) and checks that
#  - its Depends names the package of every library that an installed program or library links
#    (readelf's NEEDED, found through ldd, owned per dpkg -S), and what is loaded at run time;
#  - its programs and libraries find their libraries beside themselves (scripts/check_runpath.sh);
#  - it holds the documents, a desktop entry that desktop-file-validate passes, and an AppStream
#    metainfo that appstream-util passes, whose screenshot is in the package;
#  - the installed programs run from the staging root.
set -euo pipefail
deb="$1"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
faults=()
fault() { faults+=("$*"); }

dpkg -x "$deb" "$root/staged"
staged="$root/staged"
depends="$(dpkg-deb -f "$deb" Depends)"
# The package names of Depends, alternatives and versions dropped.
declare -A named=()
while read -r name; do
  [ -n "$name" ] && named["$name"]=1
done < <(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/:any//; s/^ +//; s/ +$//')

# The package that owns a library file, under its own or its merged-/usr name.
owner() {
  local path=$1 candidate
  for candidate in "$path" "$(realpath -m "$path")" "/usr$path" "${path#/usr}"; do
    dpkg -S "$candidate" 2>/dev/null | grep -v '^diversion' | head -n 1 | cut -d: -f1 && return 0
  done
  return 1
}

elfs=()
while IFS= read -r -d '' f; do
  file -b "$f" | grep -q '^ELF' && elfs+=("$f")
done < <(find "$staged/usr/bin" "$staged/usr/lib" -type f -print0)
[ ${#elfs[@]} -ge 4 ] || fault "only ${#elfs[@]} programs and libraries in the package"

declare -A checked=()
for elf in "${elfs[@]}"; do
  resolved="$(ldd "$elf" 2>&1 || true)"
  for lib in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path="$(awk -v lib="$lib" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")"
    if [ -z "$path" ] || [ "$path" = "not" ]; then
      fault "${elf#"$staged"/}: $lib is not found"
      continue
    fi
    case "$path" in "$staged"/*) continue ;; esac # one of the package's own
    [ -z "${checked[$lib]:-}" ] || continue
    checked["$lib"]=1
    if ! pkg="$(owner "$path")"; then
      fault "$lib ($path): no Debian package owns it"
    elif [ -z "${named[$pkg]:-}" ]; then
      fault "Depends lacks $pkg, whose $lib ${elf#"$staged"/} links"
    fi
  done
done
bash "$source_dir/scripts/check_runpath.sh" "$staged/usr/bin" "$staged/usr/lib" >"$root/out" ||
  fault "$(cat "$root/out")"
for pkg in qt6-qpa-plugins qt6-translations-l10n fonts-wqy-zenhei; do
  [ -n "${named[$pkg]:-}" ] || fault "Depends lacks $pkg, loaded at run time"
done

docs="$staged/usr/share/doc/invest"
for doc in copyright movements.csv; do
  [ -s "$docs/$doc" ] || fault "usr/share/doc/invest/$doc is missing"
done
if [ -f "$source_dir/doc/manual.html" ] && [ ! -s "$docs/manual.html" ]; then
  fault "usr/share/doc/invest/manual.html is missing"
fi

entry="$staged/usr/share/applications/invest.desktop"
if [ ! -f "$entry" ]; then
  fault "usr/share/applications/invest.desktop is missing"
elif ! out="$(desktop-file-validate "$entry" 2>&1)" || [ -n "$out" ]; then
  fault "desktop-file-validate: $out"
fi
[ -f "$staged/usr/share/icons/hicolor/scalable/apps/invest.svg" ] || fault "the icon is missing"
metainfo="$staged/usr/share/metainfo/invest.metainfo.xml"
if [ ! -f "$metainfo" ]; then
  fault "usr/share/metainfo/invest.metainfo.xml is missing"
else
  out="$(appstream-util validate-relax --nonet "$metainfo" 2>&1)" || fault "appstream-util: $out"
  for image in $(sed -n 's#.*<image>file://\(.*\)</image>.*#\1#p' "$metainfo"); do
    [ -s "$staged$image" ] || fault "the metainfo's screenshot $image is not in the package"
    file -b "$staged$image" | grep -q '^PNG image' || fault "the screenshot $image is not a PNG picture"
  done
fi

# The installed programs, run from the staging root in private folders.
mkdir -m 700 "$root/runtime"
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime"
export QT_QPA_PLATFORM=offscreen
unset INVEST_DEMO_STORE
bin="$staged/usr/bin"
"$bin/invest-store" demo "$root/demo.invest" >"$root/out" 2>&1 || fault "invest-store demo: $(cat "$root/out")"
"$bin/invest" --screenshot "$root/shot.png" "$root/demo.invest" >"$root/out" 2>&1 ||
  fault "invest --screenshot: $(cat "$root/out")"
[ -s "$root/shot.png" ] || fault "invest --screenshot wrote no picture"
"$bin/invest-yield" --help >"$root/out" 2>&1 || fault "invest-yield --help: $(cat "$root/out")"
grep -q 'invest-yield' "$root/out" || fault "invest-yield --help: no usage"

if [ ${#faults[@]} -gt 0 ]; then
  echo "$(basename "$deb") is refused:"
  printf '  %s\n' "${faults[@]}"
  echo "Depends: $depends"
  exit 1
fi
echo "$(basename "$deb"): Depends names every library linked; documents, desktop entry and metainfo valid; installed programs run"
