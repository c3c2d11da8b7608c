#!/usr/bin/env bash
# Installs every Debian package the project needs, and the npm driver of the
# web tests (playwright-core, which uses Debian's chromium and downloads no
# browser); quiet and quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 wine64-tools xvfb xauth xdotool x11-utils imagemagick
  googletest libgtest-dev libbenchmark-dev libcli11-dev libtomlplusplus-dev libstb-dev
  espeak-ng lame ffmpeg gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  emscripten chromium nodejs ncompress clang-format
)
root=$(cd "$(dirname "$0")/.." && pwd)

# The web tests' packages, installed again whenever package-lock.json changes
# (a stamp beside them holds the lock they were installed from).
npm_driver() {
  local stamp=$root/node_modules/.zembo-installed-lock
  cmp -s "$root/package-lock.json" "$stamp" 2>/dev/null && return 0
  command -v npm >/dev/null || { echo "setup: npm is missing; install it (apt-get install npm)" >&2; return 1; }
  echo "setup: installing the web tests' packages (npm ci)" >&2
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) && cp "$root/package-lock.json" "$stamp"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then npm_driver; exit; fi

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
npm_driver
