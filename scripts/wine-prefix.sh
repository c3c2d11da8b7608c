#!/usr/bin/env bash
# Creates the Wine prefixes the tests run in, below DIR: "null" (no display,
# for in-process Win32 tests) and "x11" (for the real player under Xvfb: the
# tests copy it into private prefixes and run nothing in it, so that a copy
# never meets a half-written file).
# Nothing depends on a prefix made by hand; an existing one is reused.
#   wine-prefix.sh DIR
#   wine-prefix.sh --copy FROM TO   a private prefix TO made from the prefix FROM
set -euo pipefail

# The system's own files, which Wine only reads: hard links to the template's.
# The registry, ini files and users' folders, which Wine writes, are copied.
binaries='.*\.(dll|exe|sys|drv|nls|ocx|cpl|acm|ax|tlb|com|ds|msstyles|icm)'

copy_prefix() {
  local from=$1 to=$2
  mkdir -p "$to"
  if ! cp -al "$from/." "$to/" 2>/dev/null; then
    cp -a "$from/." "$to/"  # another file system: no links
    return
  fi
  (cd "$from" && find . -type f -regextype posix-extended ! -iregex "$binaries" -print0) |
    (cd "$to" && xargs -0 -r -I{} cp -p --remove-destination "$from/{}" "{}")
}

if [ "${1:-}" = --copy ]; then
  from=${2:?usage: wine-prefix.sh --copy FROM TO} to=${3:?usage: wine-prefix.sh --copy FROM TO}
  [ -f "$from/.zembo-ready" ] || { echo "wine-prefix.sh: no prefix at $from" >&2; exit 1; }
  copy_prefix "$(cd "$from" && pwd)" "$to"
  exit
fi

dir=${1:?usage: wine-prefix.sh DIR}
mkdir -p "$dir" && dir=$(cd "$dir" && pwd)
mkdir -p "$dir/home"
# Private prefixes left by runs that were killed (a live run's are younger).
[ -d "$dir/private" ] && find "$dir/private" -mindepth 1 -maxdepth 1 -mmin +120 -exec rm -rf {} +
# Wine's media player needs an ALSA default device; a silent one is enough.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$dir/home/.asoundrc"
export HOME="$dir/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

make_prefix() {
  local name=$1 prefix="$dir/$1"
  [ -f "$prefix/.zembo-ready" ] && return 0
  rm -rf "$prefix"
  export WINEPREFIX="$prefix"
  # setarch -R: as in wine-run.sh, a fixed address space for Wine.
  setarch -R wineboot -i >/dev/null 2>&1
  # A crash must end the test at once instead of waiting in Wine's debugger.
  setarch -R wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d 'Z:\bin\false %ld %ld' /f >/dev/null 2>&1
  setarch -R wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 1 /f >/dev/null 2>&1
  if [ "$name" = null ]; then
    setarch -R wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  else
    # Without a window manager, unmanaged windows close at once.
    setarch -R wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
  wineserver -w
  touch "$prefix/.zembo-ready"
}

make_prefix null &
make_prefix x11 &
wait
