#!/bin/bash
# Builds the player stub of an earlier commit, for tests that compare what
# the board shows against it: its sources from git into OUT/src, its Windows
# tree in OUT/build, the stub at OUT/zembo-player.exe. Kept between runs.
#   reference_player.sh ROOT COMMIT OUT
set -euo pipefail
root=$1 commit=$2 out=$3
stub=$out/zembo-player.exe
stamp=$out/commit
if [ -f "$stub" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$commit" ]; then exit 0; fi
rm -rf "$out/src" "$out/build" "$stub"
mkdir -p "$out/src"
git -C "$root" archive "$commit" | tar -x -C "$out/src"
cmake -S "$out/src" -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$out/src/cmake/mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release > "$out/configure.log"
cmake --build "$out/build" --target zembo-player -j "${ZEMBO_JOBS:-4}" > "$out/build.log"
cp "$out/build/bin/zembo-player.exe" "$stub"
echo "$commit" > "$stamp"
