#!/usr/bin/env bash
# Builds the native tree (build/native: tests, the zembo tool) and the Windows
# tree (build/windows: the player and its tests) and the web tree (build/web:
# the browser player's page template, with its judge built by Emscripten, and
# the quiz workshop's page, which carries the Windows tree's player stub).
# Extra trees on request:
#   build.sh [native] [windows] [web] [asan] [fuzz]   (default: native windows web)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZEMBO_JOBS:-$(nproc)}
trees=("$@")
[ ${#trees[@]} -eq 0 ] && trees=(native windows web)

configure() {
  local dir=$1; shift
  [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

for tree in "${trees[@]}"; do
  case $tree in
    native)
      configure build/native
      cmake --build build/native -j "$jobs" ;;
    asan)
      configure build/asan -DZEMBO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
      cmake --build build/asan -j "$jobs" ;;
    fuzz)
      configure build/fuzz -DZEMBO_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
      cmake --build build/fuzz -j "$jobs" --target fuzzers ;;
    windows)
      [ -x build/native/bin/zembo ] || "$0" native
      configure build/windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DZEMBO_HOST_TOOL="$root/build/native/bin/zembo"
      cmake --build build/windows -j "$jobs" ;;
    web)
      [ -x build/native/bin/zembo ] || "$0" native
      [ -f build/windows/bin/zembo-player.exe ] || "$0" windows
      # Debian's em++ needs node to find Debian's node modules (acorn).
      export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
      [ -f build/web/CMakeCache.txt ] || emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DZEMBO_NATIVE_BUILD="$root/build/native" -DZEMBO_WINDOWS_BUILD="$root/build/windows" >/dev/null
      cmake --build build/web -j "$jobs"
      cmake --build build/native -j "$jobs" --target judge_dump ;;
    *) echo "build.sh: unknown tree '$tree' (native, windows, web, asan, fuzz)" >&2; exit 2 ;;
  esac
done
