#!/usr/bin/env bash
# package_test.sh BUILD: packages the build as scripts/package.sh does, into a folder of its own, and
# puts the package through the same check (Depends against the linked libraries, documents, desktop
# entry, metainfo, the programs run from a staging root).
set -euo pipefail
build="$1"
source_dir="$(cd "$(dirname "$0")/../../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log"
  exit 1
}
bash "$source_dir/scripts/check_package.sh" "$(ls "$out"/invest_*.deb)"
