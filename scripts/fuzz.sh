#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset, clang) and runs every one of them
# for a while. A target is any program named *_fuzz in build/fuzz/bin; seed inputs for
# target NAME_fuzz are taken from any tests/*/fuzz/NAME_fuzz/ folder.
#   scripts/fuzz.sh [SECONDS]     seconds per target, 20 when not given
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS]" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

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
