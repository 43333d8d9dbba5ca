#!/usr/bin/env bash
# batchhost.exe with --progress window on the demo company finishes as without a window:
# the same output, exit status and rows. Two demo companies are made alike
# (scripts/demo-company.sh --windows, in a prefix with a desktop) and the job runs once
# more on each, with a window on one and none on the other.
#   tests/vcl/windows/batchhost-window.sh BIN_DIR
set -euo pipefail
bin=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The demo script runs its programs through scripts/wine-run.sh: in the desktop prefix.
"$here/desktop-wine.sh" cmd /c exit 0 >/dev/null
export BALTROVE_WINEPREFIX=${BALTROVE_DESKTOP_WINEPREFIX:-$root/build/windows/wineprefix-desktop}
# A message box would wait for a person on this desktop; a window asked for is still shown.
export BALTROVE_UNATTENDED=1

run() {  # run DIR MODE: the job's second pass, its output and the rows afterwards
  local demo=$1 mode=$2 status=0
  BALTROVE_DEMO_DIR=$demo BALTROVE_DEMO_BIN=$bin "$root/scripts/demo-company.sh" --windows \
    >"$demo.demo" 2>&1
  BALTROVE_REGISTRY="$demo/registry.reg" "$root/scripts/wine-run.sh" "$bin/batchhost.exe" \
    --progress "$mode" --queue DEMO01 --company C01 --user ADMIN --database CO1 --log-suffix _2 \
    --job-params '["","W1","2026","01","PX-","Y",""]' >"$demo.out" 2>"$demo.err" || status=$?
  echo "exit status $status" >>"$demo.out"
  sqlite3 "$demo/data/CO1.db" \
    "SELECT rowid, TS003, TS004, TS006, TS007, TS009, TS026, TS028, TS005, FLAG FROM PALTS ORDER BY rowid" \
    >"$demo.rows"
}

run "$work/window" window
run "$work/none" none
failed=0
if ! diff -u "$work/none.out" "$work/window.out"; then echo "FAIL: outputs differ"; failed=1; fi
if ! diff -u "$work/none.rows" "$work/window.rows"; then echo "FAIL: rows differ"; failed=1; fi
if [ ! -s "$work/window.rows" ]; then echo "FAIL: no rows in PALTS"; failed=1; fi
if ! grep -q "exit status 0" "$work/window.out"; then echo "FAIL: the run failed"; failed=1; fi
# No window would be reported on standard error ("BALTROVE_PROGRESS...: no window ...").
if grep -a "BALTROVE_PROGRESS" "$work/window.err"; then echo "FAIL: the window was not shown"; failed=1; fi
if [ $failed -ne 0 ]; then
  echo "--- window run, standard error:"; cat "$work/window.err"
  exit 1
fi
echo "batchhost --progress window: same output and rows as --progress none"
