#!/usr/bin/env bash
# Runs each fuzzer of build/fuzz for SECONDS (default 20), all at once, from a
# copy of its seed corpus. Any crash fails the run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=() names=()
for fuzzer in "$root"/build/fuzz/bin/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  mkdir -p "$work/$name"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$work/$name/"
  # A quiz.toml may be 4 MB; its hostile nestings take a few hundred KB.
  extra=()
  [ "$name" = quiz_source_fuzz ] && extra=(-max_len=400000)
  ( cd "$work" && "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=0 "${extra[@]}" "$work/$name" >"$work/$name.log" 2>&1 ) &
  pids+=($!) names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ok ${names[$i]} ($seconds s)"
  else
    echo "fuzz FAILED ${names[$i]}"; tail -n 30 "$work/${names[$i]}.log"; status=1
  fi
done
exit $status
