#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build, the
# sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer), a short run of
# each fuzz target, the PostgreSQL tests against a throw-away server, and the Debian package
# installed into a scratch root, and the Windows build under Wine. The sources must be in the
# house style (scripts/format.sh).
#   scripts/test.sh            everything
#   scripts/test.sh --quick    release build and its tests only
#   scripts/test.sh --windows  the Windows stage only: the MinGW build and its tests under Wine
# BALTROVE_WERROR=ON (as CI sets it) makes every warning of the release and sanitizer builds
# an error.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
if [ "${1:-}" = "--windows" ]; then
  echo "== the Windows build (MinGW, 32-bit) and its tests under Wine"
  exec scripts/wintest.sh
fi

scripts/deps.sh test
jobs=$(nproc)
werror=${BALTROVE_WERROR:-OFF}

echo "== house style"
scripts/format.sh --check

run_preset() {
  local preset=$1
  cmake --preset "$preset" -DBALTROVE_WERROR="$werror" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" --timeout 600
}

echo "== release build and tests"
run_preset release
[ $quick -eq 1 ] && exit 0

echo "== sanitizer build and tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_preset sanitize

echo "== fuzz targets (short runs)"
scripts/fuzz.sh 20

echo "== PostgreSQL through ODBC"
scripts/pgtest.sh

echo "== the Debian package: installed into a scratch root, its batchhost runs the demo job"
scripts/package.sh --check

echo "== the Windows build (MinGW, 32-bit) and its tests under Wine"
scripts/wintest.sh

echo "All tests passed."
