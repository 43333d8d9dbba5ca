#!/usr/bin/env bash
# Runs a Windows program under Wine with a desktop: scripts/wine-run.sh in a prefix of its
# own whose window driver is Wine's null driver, so that windows are really made (sized,
# painted, found) with no display. The shared prefix has no window driver on purpose:
# there, a message box or a window could never wait for a person.
#   tests/vcl/windows/desktop-wine.sh program.exe [arguments...]
# The prefix is $BALTROVE_DESKTOP_WINEPREFIX, else wineprefix-desktop beside the shared one.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
export BALTROVE_WINEPREFIX=${BALTROVE_DESKTOP_WINEPREFIX:-$root/build/windows/wineprefix-desktop}
if [ ! -f "$BALTROVE_WINEPREFIX/.desktop" ]; then
  mkdir -p "$BALTROVE_WINEPREFIX"
  exec 8>"$BALTROVE_WINEPREFIX.desktop-lock"
  flock 8
  if [ ! -f "$BALTROVE_WINEPREFIX/.desktop" ]; then
    "$root/scripts/wine-run.sh" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
    # The driver is chosen when the desktop starts: this prefix's server ends first.
    WINEPREFIX=$BALTROVE_WINEPREFIX wineserver --wait
    touch "$BALTROVE_WINEPREFIX/.desktop"
  fi
  flock -u 8
fi
exec "$root/scripts/wine-run.sh" "$@"
