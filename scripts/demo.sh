#!/usr/bin/env bash
# Installs what is missing, builds what the demo runs, makes a demo company and runs the main
# job on it.
#   scripts/demo.sh            SQL Server dialect
#   scripts/demo.sh --oracle   Oracle dialect
#   scripts/demo.sh --windows  the Windows build (ZENK07S.dll, batchhost.exe) under Wine; with
#                              --oracle too
# The build has a folder of its own, build/demo, without the tests and benchmarks: only the job
# host, the module, the back-ends the job creates and the password tool are built. (The GB/BIG5
# library is loaded only where a profile asks for conversion, which the demo's do not.)
set -euo pipefail
cd "$(dirname "$0")/.."
for arg in "$@"; do
  if [ "$arg" = "--windows" ]; then
    scripts/deps.sh demo
    scripts/deps-windows.sh
    launcher=()
    if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
      launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake --preset windows "${launcher[@]}" >/dev/null
    cmake --build build/windows -j "$(nproc)" --target batchhost ZENK07S SampleBackends baltrove-password
    exec scripts/demo-company.sh "$@"
  fi
done
scripts/deps.sh demo

build=build/demo
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBALTROVE_TESTS=OFF -DBALTROVE_BENCH=OFF "${launcher[@]}" >/dev/null
# Nothing links the module or the back-ends the registry file names, so they are named here.
cmake --build "$build" -j "$(nproc)" --target batchhost ZENK07S SampleBackends baltrove-password

BALTROVE_DEMO_BIN="$PWD/$build/bin" exec scripts/demo-company.sh "$@"
