#!/usr/bin/env bash
# Builds the release preset and runs every benchmark program (bench_*), passing the
# arguments on (for example --benchmark_filter=Update or --benchmark_repetitions=3).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
targets=$(sed -n 's/^baltrove_bench(\([A-Za-z0-9_]*\).*/bench_\1/p' bench/CMakeLists.txt)
# shellcheck disable=SC2086
cmake --build --preset release -j "$(nproc)" --target $targets
for target in $targets; do
  echo "== $target"
  "build/release/bin/$target" "$@"
done
