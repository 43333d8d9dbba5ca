#!/usr/bin/env bash
# Keeps the C++ sources in the house style (.clang-format).
#   scripts/format.sh           reformat every tracked source in place
#   scripts/format.sh --check   list the sources that differ and fail (the test run uses this)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=fix
[ "${1:-}" = "--check" ] && mode=check
formatter=${CLANG_FORMAT:-clang-format}
command -v "$formatter" >/dev/null || { echo "format.sh: $formatter not found (apt-get install clang-format)" >&2; exit 2; }

mapfile -t sources < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' \
  'plugins/*.cpp' 'plugins/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ $mode = fix ]; then
  "$formatter" -i "${sources[@]}"
  exit 0
fi
differing=()
for f in "${sources[@]}"; do
  "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1 || differing+=("$f")
done
if [ ${#differing[@]} -gt 0 ]; then
  printf 'Not in the house style (run scripts/format.sh):\n' >&2
  printf '  %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "All ${#sources[@]} sources are in the house style."
