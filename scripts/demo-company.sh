#!/usr/bin/env bash
# Makes a demo company on SQLite with `batchhost init` and runs the TS005
# re-sequencing job on it: registry file, profiles with a stored password, alias
# file, the system database SYS (MSGCHT, ZVKMC) and the company database CO1 (PALTS,
# ADMMF) with sample rows; `batchhost check` shows the set-up before the run.
#   scripts/demo-company.sh            SQL Server dialect (MSSQL)
#   scripts/demo-company.sh --oracle   Oracle dialect
#   scripts/demo-company.sh --windows  the Windows build's programs under Wine (with either)
# Called by scripts/demo.sh after the build; the demo lives in ./demo/.
# BALTROVE_DEMO_BIN names the folder of the programs (build/release/bin when unset,
# build/windows/bin with --windows), BALTROVE_DEMO_DIR the demo's folder.
set -euo pipefail
cd "$(dirname "$0")/.."
dialect=MSSQL
windows=0
for arg in "$@"; do
  case "$arg" in
    --oracle) dialect=ORACLE ;;
    --windows) windows=1 ;;
    *) echo "usage: scripts/demo-company.sh [--oracle] [--windows]" >&2; exit 2 ;;
  esac
done
demo=${BALTROVE_DEMO_DIR:-$PWD/demo}
rm -rf "$demo"

if [ $windows -eq 1 ]; then
  bin=${BALTROVE_DEMO_BIN:-$PWD/build/windows/bin}
  # The programs run under Wine, which shows the host's / as drive Z:.
  program() { scripts/wine-run.sh "$bin/$1.exe" "${@:2}"; }
  windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
  home=$(windows_path "$demo")
else
  bin=${BALTROVE_DEMO_BIN:-$PWD/build/release/bin}
  program() { "$bin/$1" "${@:2}"; }
  home=$demo
fi

# The company itself: registry file, profiles, alias file and the databases SYS and CO1
# with their tables, as `batchhost init` makes them for any new company.
if [ $windows -eq 1 ]; then
  # Wine hands the connection to the host's SQLite ODBC driver, registered as "SQLite3".
  program batchhost init "$home" --dialect "$dialect" --sqlite-odbc-driver SQLite3 > /dev/null
  # On Windows the settings are in the system's registry and the back-ends are COM servers.
  scripts/wine-run.sh reg import "$home\\registry.reg" 2> /dev/null
  scripts/wine-run.sh regsvr32 /s "$(windows_path "$bin")\\SampleBackends.dll"
else
  program batchhost init "$home" --dialect "$dialect" > /dev/null
fi

# The demo's own touches: a real stored password (SQLite ignores it; a server would
# not) and the counter back-end's company settings.
stored=$(printf 'demo-secret' | program baltrove-password | tr -d '\r')
sed -i "s/^XXXXXX=.*/XXXXXX=$stored/" "$demo/server/BaltroveS.ini"

# Linux reads it beside the registry file, Windows beside the back-ends' DLL unless the
# registry names it.
[ $windows -eq 1 ] && scripts/wine-run.sh reg add 'HKLM\Software\ZVK\CounterS' /v SysInfoFile \
  /d "$home\\sysinfo.ini" /f > /dev/null 2>&1
cat > "$demo/sysinfo.ini" <<INI
[C01]
CompanyName=Demo Trading Co.
NumberWidth=6
INI

sqlite3 "$demo/data/SYS.db" <<'SQL'
INSERT INTO MSGCHT VALUES ('B', '100017', 'No rows match the selection');
SQL

sqlite3 "$demo/data/CO1.db" < scripts/demo-rows.sql

show() {
  sqlite3 -header -column "$demo/data/CO1.db" \
    "SELECT rowid AS ROW, TS003, TS004, TS006, TS007, TS009, TS026, TS028, TS005, FLAG, MODIFIER, MODI_DATE FROM PALTS ORDER BY rowid"
}

echo "== Demo company ($dialect dialect) in $demo"
BALTROVE_REGISTRY="$demo/registry.reg" program batchhost check \
  --queue DEMO01 --company C01 --user ADMIN --database CO1
echo
echo "== PALTS before the run"
show
echo
echo "== Running: batchhost --queue DEMO01 --company C01 --user ADMIN --database CO1 --log-suffix _1 --job-params '[\"\",\"W1\",\"2026\",\"01\",\"PX-\",\"Y\",\"\"]'"
BALTROVE_REGISTRY="$demo/registry.reg" program batchhost --progress plain \
  --queue DEMO01 --company C01 --user ADMIN --database CO1 --log-suffix _1 \
  --job-params '["","W1","2026","01","PX-","Y",""]'
echo
echo "== PALTS after the run (first pass numbered from 000001, second pass from 020001;"
echo "   the row whose TS007 is NULL and the row of another TS003 keep their TS005)"
show
echo
echo "== Log file $demo/logs/DEMO01_1.htm"
cat "$demo/logs/DEMO01_1.htm"
