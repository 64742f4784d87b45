#!/usr/bin/env bash
# check_runpath.sh DIR...: refuses the programs and libraries under the folders whose library path
# (RUNPATH or RPATH) holds an empty entry, which the loader takes as the current folder, or an entry
# that is not relative to the file itself ($ORIGIN), which would not follow the files when moved.
set -euo pipefail
for dir in "$@"; do
  [ -d "$dir" ] || { echo "$dir: no such folder"; exit 1; }
done
faults=0
seen=0
while IFS= read -r -d '' f; do
  file -b "$f" | grep -q '^ELF' || continue
  seen=$((seen + 1))
  path="$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')"
  [ -n "$path" ] || continue
  IFS=: read -r -a entries <<<"$path:"
  for entry in "${entries[@]}"; do
    case "$entry" in
      '$ORIGIN' | '$ORIGIN/'*) ;;
      *)
        echo "$f: library path \"$path\" has the entry \"$entry\""
        faults=1
        break
        ;;
    esac
  done
done < <(find "$@" -type f -print0)
if [ "$seen" -eq 0 ]; then
  echo "no program or library under $*"
  exit 1
fi
exit "$faults"
