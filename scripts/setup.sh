#!/usr/bin/env bash
# Installs every Debian package the project needs; quiet and quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 wine64-tools xvfb xauth xdotool x11-utils imagemagick
  googletest libgtest-dev libbenchmark-dev libcli11-dev libtomlplusplus-dev libstb-dev
  espeak-ng lame ffmpeg gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  ncompress
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
