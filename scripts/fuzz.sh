#!/usr/bin/env bash
# Builds the libFuzzer targets of the "fuzz" preset (clang) and runs every one of them
# for a while. A fuzz target is any CMake target named *_fuzz whose program lands in
# build/fuzz/bin; seed inputs for NAME_fuzz are taken from any tests/*/fuzz/NAME_fuzz/
# folder. Only the fuzz targets and what they need are built.
#   scripts/fuzz.sh [SECONDS]     seconds per target, 20 when not given
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
mapfile -t fuzz_targets < <(cmake --build --preset fuzz --target help | sed -n 's/^\([A-Za-z0-9_]*_fuzz\): .*/\1/p')
if [ ${#fuzz_targets[@]} -gt 0 ]; then
  cmake --build --preset fuzz -j "$(nproc)" --target "${fuzz_targets[@]}"
fi

shopt -s nullglob
targets=(build/fuzz/bin/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz targets were built (programs named *_fuzz in build/fuzz/bin)." >&2
  exit 1
fi

mkdir -p build/fuzz/artifacts
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  # New inputs go to the first folder; the seed folders are only read.
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=(tests/*/fuzz/"$name"/)
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/artifacts/$name-" "$corpus" "${seeds[@]}"
done
echo "Fuzz targets ran without a finding: ${#targets[@]}"
