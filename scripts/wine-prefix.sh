#!/usr/bin/env bash
# Creates the Wine prefixes the tests run in, below DIR: "null" (no display,
# for in-process Win32 tests) and "x11" (for the real player under Xvfb).
# Nothing depends on a prefix made by hand; an existing one is reused.
set -euo pipefail
dir=${1:?usage: wine-prefix.sh DIR}
mkdir -p "$dir" && dir=$(cd "$dir" && pwd)
mkdir -p "$dir/home"
# Wine's media player needs an ALSA default device; a silent one is enough.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$dir/home/.asoundrc"
export HOME="$dir/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

make_prefix() {
  local name=$1 prefix="$dir/$1"
  [ -f "$prefix/.zembo-ready" ] && return 0
  rm -rf "$prefix"
  export WINEPREFIX="$prefix"
  wineboot -i >/dev/null 2>&1
  # A crash must end the test at once instead of waiting in Wine's debugger.
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d 'Z:\bin\false %ld %ld' /f >/dev/null 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /d 1 /f >/dev/null 2>&1
  if [ "$name" = null ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  else
    # Without a window manager, unmanaged windows close at once.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  fi
  wineserver -w
  touch "$prefix/.zembo-ready"
}

make_prefix null &
make_prefix x11 &
wait
