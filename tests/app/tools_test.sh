#!/usr/bin/env bash
# tools_test.sh BIN SOURCE: the installed programs speak alike. A group is named by its path in
# invest-yield as in invest-report, which lists the paths; a file that is no store, one that is
# missing and a damaged store get the same message and exit code from every program and are left as
# they are; a display
# that is not there ends invest with its own message and exit code 2.
set -euo pipefail
bin="$1" source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
unset INVEST_DEMO_STORE INVEST_PRINT_PDF
faults=0
fault() {
  echo "FAULT: $*"
  faults=$((faults + 1))
}

store="$work/demo.invest"
"$bin/invest-store" demo "$store" >/dev/null

# A group by its path of names, as invest-report lists it, gives the table of its id.
groups="$("$bin/invest-report" "$store" groups)"
[ "$(head -n 1 <<<"$groups")" = "$(printf '编号\t名称\t路径')" ] || fault "groups: header: $(head -n 1 <<<"$groups")"
id="$(awk -F'\t' '$3 == "股票/A股" { print $1 }' <<<"$groups")"
if [ -z "$id" ]; then
  fault "invest-report groups does not list 股票/A股: $groups"
else
  by_path="$("$bin/invest-yield" --store "$store" --group 股票/A股)"
  by_id="$("$bin/invest-yield" --store "$store" --group "$id")"
  [ "$(head -n 1 <<<"$by_path")" = "A股" ] || fault "invest-yield --group 股票/A股: $(head -n 1 <<<"$by_path")"
  [ "$by_path" = "$by_id" ] || fault "invest-yield --group 股票/A股 differs from --group $id"
  list="$("$bin/invest-report" "$store" list 股票/A股)"
  [ "$(wc -l <<<"$list")" -ge 2 ] || fault "invest-report list 股票/A股: $list"
fi

# A store whose pages in the middle are overwritten: damaged.
cp "$store" "$work/damaged.invest"
head -c $((30 * 4096)) /dev/zero | tr '\0' '\377' |
  dd of="$work/damaged.invest" bs=4096 seek=20 conv=notrunc status=none
cp "$work/damaged.invest" "$work/damaged.orig"

# run LABEL COMMAND...: "exit code|standard error" of a program that must refuse its store.
run() {
  local label=$1
  shift
  local status=0
  "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ ! -s "$work/out" ] || fault "$label wrote to standard output: $(cat "$work/out")"
  echo "$status|$(cat "$work/err")"
}
printf 'not a store, only notes\n' >"$work/notes.invest"
cp "$work/notes.invest" "$work/notes.orig"
for file in "$work/notes.invest" "$work/missing.invest" "$work/damaged.invest"; do
  case "$file" in
    *notes*) expected="1|“$file”不是投资数据文件，无法打开。文件没有被修改。" ;;
    *missing*) expected="1|找不到数据文件“$file”。 它可能已被移动、改名或删除。" ;;
    *) expected="1|数据文件“$file”已损坏，无法打开。文件没有被修改。 以前的备份在“$XDG_DATA_HOME/invest/backups”中。" ;;
  esac
  while IFS= read -r line; do
    # shellcheck disable=SC2086 # the words of each command line
    got="$(run "$line" $line)"
    [ "$got" = "$expected" ] || fault "$line: $got (expected: $expected)"
  done <<EOF2
$bin/invest-report $file list
$bin/invest-report $file groups
$bin/invest-yield --store $file
$bin/invest --screenshot $work/shot.png $file
$bin/invest-store import $file $source_dir/examples/movements.csv
$bin/invest-store export $file $work/out.csv
EOF2
done
cmp -s "$work/notes.invest" "$work/notes.orig" || fault "the file that is no store was changed"
cmp -s "$work/damaged.invest" "$work/damaged.orig" || fault "the damaged store was changed"
# The check of a store reports what it finds instead; a file that is none it refuses alike.
got="$(run check "$bin/invest-store" check "$work/notes.invest")"
[ "$got" = "1|“$work/notes.invest”不是投资数据文件，无法打开。文件没有被修改。" ] || fault "invest-store check: $got"
[ ! -e "$work/missing.invest" ] || fault "a missing store was created"
[ ! -e "$work/shot.png" ] && [ ! -e "$work/out.csv" ] || fault "a refused run wrote a file"

# A display that is not there: the program's own message, exit code 2, none of Qt's.
display=900
while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
status=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$display" "$bin/invest" "$store" >"$work/out" 2>"$work/err" ||
  status=$?
[ "$status" -eq 2 ] || fault "DISPLAY=:$display: exit code $status"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q '^没有图形显示，无法打开窗口' "$work/err" ||
  fault "DISPLAY=:$display: $(cat "$work/err")"

[ "$faults" -eq 0 ] || exit 1
echo "the programs speak alike"
