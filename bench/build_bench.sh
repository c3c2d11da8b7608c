#!/usr/bin/env bash
# Times `zembo build --keep-pictures` of a 255-question picture quiz (640 x 480
# JPEGs) against its baselines in the same run: copying the stub and the
# pictures to a fresh folder, and one cat of the same bytes. Prints medians and
# the ratios:
#   build_bench.sh [TOOL] [STUB] [RUNS] [BEFORE_TOOL]
# (default: build/native/bin/zembo, build/windows/bin/zembo-player.exe, 9 runs).
# BEFORE_TOOL, another zembo (an older build), is timed in the same runs, so
# that before and after are measured side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$root/build/native/bin/zembo}
stub=${2:-$root/build/windows/bin/zembo-player.exe}
runs=${3:-9}
before=${4:-}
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

# The build as it is before pictures are fitted; a tool older than fitting has no flag for it.
keep_flag() { if "$1" build --help 2>/dev/null | grep -q -- --keep-pictures; then echo --keep-pictures; fi; }
now() { echo "${EPOCHREALTIME/./}"; }  # microseconds
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# Microseconds of one run of "$@" (standard output to the file $1) into a
# fresh, empty $work/out.
timed() {
  local to=$1 t0 t1
  shift
  rm -rf "$work/out" && mkdir "$work/out"
  sync
  t0=$(now)
  "$@" >"$to" 2>&1
  t1=$(now)
  echo $((t1 - t0))
}

tool_flag=$(keep_flag "$tool")
before_flag=""
[ -n "$before" ] && before_flag=$(keep_flag "$before")
builds=() copies=() cats=() befores=()
for _ in $(seq 1 "$runs"); do
  builds+=("$(timed "$work/log" "$tool" build "$quiz" -o "$work/out/photos.exe" --player "$stub" $tool_flag)")
  exe_size=$(wc -c <"$work/out/photos.exe")
  copies+=("$(timed "$work/log" cp "$stub" "$quiz"/*.jpg "$work/out/")")
  cats+=("$(timed "$work/out/all" cat "$stub" "$quiz"/*.jpg)")
  if [ -n "$before" ]; then
    befores+=("$(timed "$work/log" "$before" build "$quiz" -o "$work/out/photos.exe" --player "$stub" $before_flag)")
  fi
done
build=$(median "${builds[@]}") copy=$(median "${copies[@]}") one_cat=$(median "${cats[@]}")

printf 'bytes: %d (stub + 255 JPEGs), exe: %d; medians of %d runs\n' "$bytes" "$exe_size" "$runs"
printf 'cp to a fresh folder: %6.1f ms   one cat: %6.1f ms\n' "$(ratio "$copy" 1000)" "$(ratio "$one_cat" 1000)"
printf 'zembo build %-16s %6.1f ms   %s x cp   %s x cat\n' "$tool_flag" "$(ratio "$build" 1000)" \
  "$(ratio "$build" "$copy")" "$(ratio "$build" "$one_cat")"
if [ -n "$before" ]; then
  old=$(median "${befores[@]}")
  printf 'before: %-21s %6.1f ms   %s x cp   %s x cat   (after / before: %s)\n' "$before_flag" \
    "$(ratio "$old" 1000)" "$(ratio "$old" "$copy")" "$(ratio "$old" "$one_cat")" "$(ratio "$build" "$old")"
fi
