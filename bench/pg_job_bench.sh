#!/usr/bin/env bash
# The TS005 job through ODBC against PostgreSQL next to the set-based statement, side
# by side in one run on a throw-away server (scripts/pgtest.sh --run: loopback port,
# synchronous_commit off). Prints both times and their ratio.
#   bench/pg_job_bench.sh [rows [rounds]]     (default 100000 rows, 3 rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${1:-100000}
rounds=${2:-3}
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bench_pg_job
export BALTROVE_BIN_DIR="$PWD/build/release/bin"
exec scripts/pgtest.sh --run "$BALTROVE_BIN_DIR/bench_pg_job" "$rows" "$rounds"
