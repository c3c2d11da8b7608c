#!/usr/bin/env bash
# Runs COMMAND with a private Wine prefix of its own, made from the tests'
# DRIVER prefix (null or x11) below ZEMBO_WINE_HOME and removed after, so that
# it runs beside other tests without sharing a wineserver, a registry or a
# temporary folder with them. wine-run.sh finds it through ZEMBO_WINE_PREFIX.
#   wine-private.sh DRIVER COMMAND...
set -euo pipefail
home=${ZEMBO_WINE_HOME:?ZEMBO_WINE_HOME names the folder made by wine-prefix.sh}
driver=${1:?usage: wine-private.sh DRIVER COMMAND...}
shift
mkdir -p "$home/private"
prefix=$(mktemp -d "$home/private/$driver-XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" HOME="$home/home" timeout 20 wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
"$(dirname "$0")/wine-prefix.sh" --copy "$home/$driver" "$prefix"
export ZEMBO_WINE_DRIVER="$driver" ZEMBO_WINE_PREFIX="$prefix"
status=0
"$@" || status=$?
exit $status
