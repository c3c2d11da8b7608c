#!/usr/bin/env bash
# Times zembo build of a 255-question picture quiz (640 x 480 JPEGs) against
# a plain copy of the same bytes, and prints both and their ratio:
#   build_bench.sh [TOOL] [STUB] [RUNS]
# (default: build/native/bin/zembo, build/windows/bin/zembo-player.exe, 5 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/native/bin/zembo}
stub=${2:-$root/build/windows/bin/zembo-player.exe}
runs=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

quiz=$work/photos
mkdir -p "$quiz"
ffmpeg -loglevel error -f lavfi -i testsrc=size=640x480:rate=25 -frames:v 255 -q:v 4 "$quiz/q%03d.jpg"
{
  echo 'title = "Photos"'
  echo 'kind = "pictures"'
  for i in $(seq 1 255); do
    printf '[[question]]\nanswers = ["photo %d"]\npicture = "q%03d.jpg"\n' "$i" "$i"
  done
} >"$quiz/quiz.toml"
bytes=$(cat "$stub" "$quiz"/*.jpg | wc -c)

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds
best_build=0 best_copy=0
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/out" && mkdir "$work/out"
  sync
  t0=$(now)
  "$tool" build "$quiz" -o "$work/out/photos.exe" --player "$stub" >/dev/null
  t1=$(now)
  cp "$stub" "$quiz"/*.jpg "$work/out/"
  t2=$(now)
  b=$((t1 - t0)) c=$((t2 - t1))
  { [ "$best_build" -eq 0 ] || [ "$b" -lt "$best_build" ]; } && best_build=$b
  { [ "$best_copy" -eq 0 ] || [ "$c" -lt "$best_copy" ]; } && best_copy=$c
done
printf 'bytes: %d (stub + 255 JPEGs), exe: %d\n' "$bytes" "$(wc -c <"$work/out/photos.exe")"
printf 'zembo build: %d ms   cp: %d ms   ratio: %d.%d (best of %d)\n' $((best_build / 1000)) $((best_copy / 1000)) \
  $((best_build / best_copy)) $((best_build * 10 / best_copy % 10)) "$runs"
