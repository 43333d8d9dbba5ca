#!/usr/bin/env bash
# Runs a Windows program under Wine, headless, in a throw-away 32-bit prefix:
#   scripts/wine-run.sh program.exe [arguments...]
# The prefix is $BALTROVE_WINEPREFIX, else build/windows/wineprefix; it is made on first
# use (about 10 s) and reused after that. The program's exit status is returned.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${BALTROVE_WINEPREFIX:-$here/../build/windows/wineprefix}
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY  # no window may wait for a person
# The module's servers run with the Chinese (GB, 936) ANSI code page, which Wine takes
# from the locale; BALTROVE_WINE_LOCALE=zh_TW.UTF-8 gives BIG5 (950).
locale=${BALTROVE_WINE_LOCALE:-zh_CN.UTF-8}

if [ $# -eq 0 ]; then
  echo "usage: $0 program.exe [arguments...]" >&2
  exit 2
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Several tests may start at once: one of them makes the prefix, the others wait.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [ -f "$WINEPREFIX/system.reg" ] || env LC_ALL="$locale" wineboot --init >/dev/null 2>&1
  wineserver --wait
  flock -u 9
fi
exec env LC_ALL="$locale" wine "$@"
