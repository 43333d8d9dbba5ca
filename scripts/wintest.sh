#!/usr/bin/env bash
# The Windows stage: installs the cross compiler and Wine (scripts/deps-windows.sh),
# configures and builds the `windows` preset, and runs its tests under Wine.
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
ctest --test-dir build/windows --output-on-failure "$@"
