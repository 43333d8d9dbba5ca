#!/usr/bin/env bash
# The tests of the ODBC driver against a real PostgreSQL server: starts a throw-away
# cluster, builds and runs the ODBC test program, stops the cluster and removes it.
#   scripts/pgtest.sh                 build (build/release) and run tests/odbc and the
#                                     PostgreSQL instances of the driver suites
#   scripts/pgtest.sh --run CMD ARGS  run a command with the cluster's BALTROVE_PG_*
#                                     variables set instead (benchmarks, a shell)
#
# The cluster lives in a folder of its own under the temporary folder, owned by the
# user that runs it (the postgres user when started as root: initdb refuses root),
# listens on 127.0.0.1 on a free port with its socket in that folder, and runs with
# synchronous_commit off (a commit does not wait for its WAL to reach the disk; it
# is a test cluster, thrown away afterwards). Nothing outside that folder and the
# build folder is changed.
#
# The cluster holds one database, SYS, with a schema per company database (sys, co1)
# and the functions the ORACLE dialect needs beyond PostgreSQL's own CHR and MOD:
# NVL with Oracle's meaning (an empty text counts as NULL).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=test
if [ "${1:-}" = "--run" ]; then
  mode=run
  shift
  [ $# -gt 0 ] || { echo "usage: scripts/pgtest.sh [--run COMMAND ARGS...]" >&2; exit 2; }
fi

scripts/deps.sh

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "pgtest: no PostgreSQL server programs found" >&2; exit 1; }

# Who runs the cluster, and how.
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  # From a folder the postgres user may enter.
  as_owner() { (cd / && runuser -u postgres -- "$@"); }
else
  owner=$(id -un)
  as_owner() { "$@"; }
fi

# The ANSI driver passes 8-bit GB and BIG5 bytes on unchanged; the server converts
# them with the client encoding the alias sets.
odbc_driver="PostgreSQL ANSI"
if ! odbcinst -q -d -n "$odbc_driver" >/dev/null 2>&1; then
  odbc_driver=$(dpkg -L odbc-postgresql 2>/dev/null | grep '/psqlodbca\.so$' | head -n 1)
  [ -n "$odbc_driver" ] || { echo "pgtest: psqlODBC (odbc-postgresql) is not installed" >&2; exit 1; }
fi

# The postgres user must reach the folder: as root, /tmp rather than a private TMPDIR.
tmp_root=${TMPDIR:-/tmp}
[ "$owner" = "$(id -un)" ] || tmp_root=/tmp
work=$(mktemp -d "$tmp_root/baltrove-pgtest.XXXXXX")
chmod 700 "$work"
mkdir "$work/socket"
chown -R "$owner" "$work"
data="$work/data"
started=0

cleanup() {
  local status=$?
  if [ $started -eq 1 ]; then
    as_owner "$pgbin/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT INT TERM

as_owner "$pgbin/initdb" -D "$data" -U postgres -A trust --auth-host=scram-sha-256 -E UTF8 --locale=C \
  >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; exit 1; }

# A free port: the server itself finds out, so try a few.
port=""
for attempt in 1 2 3 4 5 6 7 8; do
  candidate=$(( 20000 + (RANDOM % 30000) ))
  if as_owner "$pgbin/pg_ctl" -D "$data" -l "$work/server.log" -w -t 60 start \
       -o "-p $candidate -k $work/socket -c listen_addresses=127.0.0.1 -c synchronous_commit=off" \
       >/dev/null 2>&1; then
    port=$candidate
    started=1
    break
  fi
done
[ -n "$port" ] || { echo "pgtest: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

# A password with the characters a connection string must quote.
password="pg;T}est{$RANDOM"
psql_admin() { as_owner "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h "$work/socket" -p "$port" -U postgres "$@"; }
psql_admin -d postgres -v pw="$password" <<'SQL'
CREATE ROLE batch LOGIN PASSWORD :'pw';
CREATE DATABASE "SYS" OWNER batch ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
SQL
psql_admin -d SYS <<'SQL'
CREATE SCHEMA sys AUTHORIZATION batch;
CREATE SCHEMA co1 AUTHORIZATION batch;
-- Unqualified names are those of the system database, as on the other servers.
ALTER ROLE batch IN DATABASE "SYS" SET search_path = sys, public;
-- Oracle keeps no empty texts: '' is NULL there.
CREATE FUNCTION public.nvl(text, text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN $1 IS NULL OR $1 = '' THEN $2 ELSE $1 END $$;
CREATE FUNCTION public.nvl(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT coalesce($1, $2) $$;
SQL

export BALTROVE_PG_DRIVER="$odbc_driver"
export BALTROVE_PG_HOST=127.0.0.1
export BALTROVE_PG_PORT="$port"
export BALTROVE_PG_USER=batch
export BALTROVE_PG_PASSWORD="$password"
export BALTROVE_PG_DATABASE=SYS
export BALTROVE_PG_SOCKET="$work/socket"
export BALTROVE_PG_DATA="$data"
# For sanitizer builds: psqlODBC's own leftovers are not ours to report.
export LSAN_OPTIONS="suppressions=$root/tests/odbc/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
echo "PostgreSQL $("$pgbin/postgres" --version | awk '{print $3}') on 127.0.0.1:$port (synchronous_commit off)"

if [ $mode = run ]; then
  "$@"
  exit $?
fi

build="$root/build/release"
cmake --preset release >/dev/null
cmake --build "$build" --target test_odbc test_db test_job -j "$(nproc)"
export BALTROVE_SOURCE_DIR="$root"
export BALTROVE_BIN_DIR="$build/bin"
# One process at a time: the tests share the one server (they also take turns through
# an advisory lock should they run in parallel). The ODBC driver's own tests, then the
# PostgreSQL instances of the suites that run on every driver (their SQLite instances
# run in the normal test run).
"$build/bin/test_odbc" --gtest_brief=1
"$build/bin/test_db" --gtest_brief=1 --gtest_filter='*/PostgreSQL*'
"$build/bin/test_job" --gtest_brief=1 --gtest_filter='*/PostgreSQL*'
