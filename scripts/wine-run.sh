#!/usr/bin/env bash
# Runs a Windows executable under the tests' own Wine prefix, bounded in time.
# ZEMBO_WINE_DRIVER picks the prefix: null (default, no display) or x11;
# ZEMBO_WINE_PREFIX names a private one made from it (wine-private.sh).
set -euo pipefail
home=${ZEMBO_WINE_HOME:?ZEMBO_WINE_HOME names the folder made by wine-prefix.sh}
driver=${ZEMBO_WINE_DRIVER:-null}
export HOME="$home/home" WINEPREFIX="${ZEMBO_WINE_PREFIX:-$home/$driver}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
[ "$driver" = null ] && unset DISPLAY
# Debian's wine64 has no preloader to keep Windows' fixed addresses free. The
# kernel starts the loader's heap anywhere in a gigabyte above it, now and then
# over the shared user data at 0x7ffe0000, and the process then ends at once
# with status 1 ("failed to map the shared user data"). setarch -R keeps the
# heap where the loader ends.
exec timeout -k 5 "${ZEMBO_WINE_TIMEOUT:-120}" setarch -R wine "$@"
