#!/usr/bin/env bash
# Installs the Debian packages a command needs. Safe to run again: only missing packages are
# installed.
#   scripts/deps.sh demo      compiler, build tools and the libraries: enough for scripts/demo.sh
#   scripts/deps.sh package   also what makes and checks the Debian package (scripts/package.sh)
#   scripts/deps.sh test      also the test libraries, the PostgreSQL server and its ODBC driver,
#                             clang for the fuzzers, clang-format for the style check (the
#                             default: what scripts/test.sh needs)
#   scripts/deps.sh --windows also the Windows build: the MinGW cross compiler, Wine and the
#                             32-bit ODBC drivers (scripts/deps-windows.sh)
set -euo pipefail
need=${1:-test}
if [ "$need" = "--windows" ]; then
  "$(dirname "$0")/deps.sh" test
  exec "$(dirname "$0")/deps-windows.sh"
fi

demo=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev sqlite3
  unixodbc-dev
  libfmt-dev libcli11-dev nlohmann-json3-dev
  libopencc-dev opencc
  libcairo2-dev libpango1.0-dev fontconfig fonts-arphic-uming
)
package=(help2man groff-base dpkg-dev file)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  unixodbc odbc-postgresql postgresql
  clang libclang-rt-14-dev clang-format
)

case "$need" in
  demo) packages=("${demo[@]}") ;;
  package) packages=("${demo[@]}" "${package[@]}") ;;
  test) packages=("${demo[@]}" "${package[@]}" "${test[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [demo|package|test|--windows]  (unknown: '$need')" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -q || true
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
