#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian host: the MinGW i686 cross compiler,
# Wine (32-bit) to run the tests, and the 32-bit ODBC packages that Wine's odbc32 hands
# connections to. Safe to run again: only missing packages are installed.
#
# libpq5:i386 must have the same version as the installed 64-bit libpq5 (multi-arch
# packages move in lock step); without the pin apt would take the newest 32-bit libpq5
# and drag the 64-bit one, and with it the PostgreSQL server, to a new version.
set -euo pipefail
packages=(
  g++-mingw-w64-i686-posix wine wine32
  libodbc2:i386 libodbcinst2:i386 odbc-postgresql:i386 libsqliteodbc:i386
)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get() { $SUDO apt-get -o DPkg::Lock::Timeout=600 "$@"; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture" >&2
  $SUDO dpkg --add-architecture i386
  apt_get update -q
fi

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if ! installed libpq5:i386; then
  pq64=$(dpkg-query -W -f='${Version}' libpq5:amd64 2>/dev/null || true)
  if [ -n "$pq64" ]; then missing+=("libpq5:i386=$pq64"); else missing+=(libpq5:i386); fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
# Refuse a plan that would remove or upgrade the PostgreSQL server the tests use.
plan=$(apt_get -s install --no-install-recommends "${missing[@]}" || { apt_get update -q >&2 &&
  apt_get -s install --no-install-recommends "${missing[@]}"; })
if grep -E '^(Inst|Remv) postgresql' <<<"$plan" | grep -v ':i386' | grep -q .; then
  echo "deps-windows: apt would change the PostgreSQL server packages:" >&2
  grep -E '^(Inst|Remv) postgresql' <<<"$plan" >&2
  echo "Install the matching libpq5:i386 by hand or upgrade the server first." >&2
  exit 1
fi
apt_get install -y -q --no-install-recommends "${missing[@]}"
