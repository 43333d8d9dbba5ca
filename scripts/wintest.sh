#!/usr/bin/env bash
# The Windows stage: installs the cross compiler and Wine (scripts/deps-windows.sh),
# configures and builds the `windows` preset, runs its tests under Wine with a throw-away
# PostgreSQL server, and compares the job's runs on Windows with those on Linux
# (scripts/wine-parity.sh: the Linux programs it needs are built in build/release).
#   scripts/wintest.sh [ctest options...]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/deps-windows.sh
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD/..} CCACHE_DIR=${CCACHE_DIR:-$PWD/../.ccache} CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
else
  launcher=()
fi
cmake --preset windows "${launcher[@]}" >/dev/null
cmake --build build/windows -j "${BALTROVE_JOBS:-2}"
cmake --preset release "${launcher[@]}" >/dev/null
cmake --build build/release -j "${BALTROVE_JOBS:-2}" --target batchhost ZENK07S SampleBackends baltrove-password
# One server for both: the Windows tests that reach PostgreSQL, then the parity runs.
scripts/pgtest.sh --run bash -c 'ctest --test-dir build/windows --output-on-failure "$@" && scripts/wine-parity.sh' \
  wintest "$@"
