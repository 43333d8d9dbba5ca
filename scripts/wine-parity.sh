#!/usr/bin/env bash
# The job on Windows gives what it gives on Linux. The same company is made and run once by
# the Linux programs (build/release) and once by the Windows ones (build/windows, under Wine),
# and the table, the result and the log must be the same bytes; only the run's date and time
# are masked. Three companies: SQLite in both dialects (the demo company; Windows reaches the
# file through the SQLite ODBC driver), and PostgreSQL through ODBC when scripts/pgtest.sh has
# started a server (BALTROVE_PG_* set; skipped with a note otherwise).
#   scripts/wine-parity.sh          both builds must be there (scripts/wintest.sh builds them)
# Exit status 0 when every company matched, 1 at the first difference (shown as a diff).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_bin=$root/build/release/bin
windows_bin=$root/build/windows/bin
for program in "$linux_bin/batchhost" "$windows_bin/batchhost.exe" "$windows_bin/ZENK07S.dll"; do
  [ -e "$program" ] || { echo "wine-parity: $program is missing: build both presets first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/baltrove-parity.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# What a run leaves that must match: the result lines, and the log with its date masked.
keep_run() { # output-file log-file destination-prefix
  grep -a -E '^(ResultCode|ResultMessage):' "$1" | tr -d '\r' > "$3.result"
  sed -E 's#DateTime: [0-9/]+ [0-9:]+#DateTime: (masked)#' "$2" > "$3.log"
}

compare() { # name
  local part system
  # Equal failures would match too: both runs must have numbered the demo's six rows.
  for system in linux windows; do
    if ! grep -q '^ResultMessage: Commits: 6 Records, RollBacks: 0 Records; $' "$work/$system.$1.result"; then
      echo "wine-parity: $1: the $system run did not number the six rows:" >&2
      cat "$work/$system.$1.result" >&2
      failed=1
      return
    fi
  done
  for part in table result log; do
    if ! diff -u --label "Linux $1 $part" --label "Windows $1 $part" \
         "$work/linux.$1.$part" "$work/windows.$1.$part"; then
      echo "wine-parity: $1: the $part differs between Linux and Windows" >&2
      failed=1
      return
    fi
  done
  echo "wine-parity: $1: same table, result and log on Linux and Windows"
}

# --- SQLite: the demo company, made and run by each system's own programs ---------------
sqlite_table() { # database destination
  cp "$1" "$work/copy.db"
  # Every column, byte for byte, but the run's time stamp (its length is kept).
  sqlite3 "$work/copy.db" \
    "UPDATE PALTS SET MODI_DATE = 'time of ' || length(MODI_DATE) WHERE MODI_DATE IS NOT NULL;"
  sqlite3 "$work/copy.db" ".dump PALTS" > "$2"
  rm -f "$work/copy.db"
}

for dialect in MSSQL ORACLE; do
  flags=()
  [ $dialect = ORACLE ] && flags=(--oracle)
  for system in linux windows; do
    extra=()
    [ $system = windows ] && extra=(--windows)
    demo=$work/$system-$dialect
    if ! BALTROVE_DEMO_DIR=$demo scripts/demo-company.sh "${flags[@]}" "${extra[@]}" \
         > "$work/$system.out" 2>&1; then
      cat "$work/$system.out" >&2
      echo "wine-parity: the $system demo run ($dialect) failed" >&2
      exit 1
    fi
    sqlite_table "$demo/data/CO1.db" "$work/$system.sqlite-$dialect.table"
    keep_run "$work/$system.out" "$demo/logs/DEMO01_1.htm" "$work/$system.sqlite-$dialect"
  done
  compare "sqlite-$dialect"
done

# --- PostgreSQL through ODBC (ORACLE dialect) ------------------------------------------
if [ -z "${BALTROVE_PG_PORT:-}" ]; then
  echo "wine-parity: postgresql: skipped, no server (run under scripts/pgtest.sh --run)"
  exit $failed
fi

psql_batch() {
  PGPASSWORD=$BALTROVE_PG_PASSWORD PGOPTIONS=${PGOPTIONS:--c client_min_messages=warning} psql -X -q -v ON_ERROR_STOP=1 -h "$BALTROVE_PG_HOST" \
    -p "$BALTROVE_PG_PORT" -U "$BALTROVE_PG_USER" -d "$BALTROVE_PG_DATABASE" "$@"
}

# The sample rows of the demo, anew before each system's run.
reset_pg_company() {
  psql_batch <<'SQL'
DROP TABLE IF EXISTS co1.palts, co1.admmf, sys.msgcht, sys.zvkmc;
SQL
  psql_batch -f "$1/schema.sql"
  psql_batch -c "INSERT INTO sys.msgcht VALUES ('B', '100017', 'No rows match the selection')"
  PGOPTIONS='-c client_min_messages=warning -c search_path=co1' psql_batch -f scripts/demo-rows.sql
}

pg_table() { # destination
  psql_batch -A -c "SELECT TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,
      COMPANY,CREATOR,MODIFIER,USR_GROUP,CREATE_DATE,
      CASE WHEN MODI_DATE IS NULL THEN NULL ELSE 'time of ' || length(MODI_DATE) END, FLAG
      FROM co1.palts ORDER BY TS008" > "$1"
}

connection="DRIVER={PostgreSQL Unicode};SERVER=$BALTROVE_PG_HOST;PORT=$BALTROVE_PG_PORT"
run_args=(--progress plain --queue DEMO01 --company C01 --user ADMIN --database CO1
          --log-suffix _1 --job-params '["","W1","2026","01","PX-","Y",""]')
for system in linux windows; do
  company=$work/$system-pg
  if [ $system = linux ]; then
    program() { "$linux_bin/$1" "${@:2}"; }
    home=$company
  else
    program() { scripts/wine-run.sh "$windows_bin/$1.exe" "${@:2}"; }
    home=$(windows_path "$company")
  fi
  program batchhost init "$home" --dialect ORACLE --odbc "$connection" > /dev/null
  stored=$(printf '%s\n' "$BALTROVE_PG_PASSWORD" | program baltrove-password | tr -d '\r')
  sed -i "s/^XXXXXX=.*/XXXXXX=$stored/" "$company/server/BaltroveS.ini"
  if [ $system = windows ]; then
    scripts/wine-run.sh reg import "$home\\registry.reg" 2> /dev/null
    scripts/wine-run.sh regsvr32 /s "$(windows_path "$windows_bin")\\SampleBackends.dll"
  fi
  reset_pg_company "$company"
  BALTROVE_REGISTRY=$company/registry.reg program batchhost "${run_args[@]}" \
    > "$work/$system.out" 2>&1 || { cat "$work/$system.out" >&2; exit 1; }
  pg_table "$work/$system.postgresql.table"
  keep_run "$work/$system.out" "$company/logs/DEMO01_1.htm" "$work/$system.postgresql"
done
compare postgresql
exit $failed
