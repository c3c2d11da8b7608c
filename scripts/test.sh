#!/usr/bin/env bash
# Runs every test: native (plain and with ASan+UBSan), the Win32 tests and
# end-to-end tests under Wine and Xvfb, the web player's tests under node and
# headless chromium, a short bounded run of each fuzzer, and the C++ layout
# (clang-format).
# Installs and builds what it needs first.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${ZEMBO_JOBS:-$(nproc)}
logs=build/test-logs
mkdir -p "$logs"

bash scripts/setup.sh || exit 1
passed=0 failed=0 status=0

run_ctest() {  # tree, label, extra ctest arguments
  local tree=$1 label=$2; shift 2
  echo "== $label"
  ( cd "$tree" && ctest --output-on-failure -j "$jobs" --output-junit "$root/$logs/$label.xml" "$@" ) 2>&1 | tee "$logs/$label.log" | grep -E '^( *[0-9]+/[0-9]+ Test +#[0-9]+:|[0-9]+% tests passed|The following tests FAILED|	 *[0-9]+ - )' 
  local line p f
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$label.log" | tail -n 1)
  if [ -z "$line" ]; then
    echo "$label: ctest gave no result"; status=1; return
  fi
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  p=$(( $(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line") - f ))
  passed=$((passed + p)); failed=$((failed + f))
  [ "$f" -eq 0 ] || status=1
}

build() {
  echo "== build $1"
  if ! bash scripts/build.sh "$1" >"$logs/build-$1.log" 2>&1; then
    tail -n 40 "$logs/build-$1.log"; echo "build $1 failed"; status=1; return 1
  fi
}

rm -f "$logs"/*.xml  # the skip check reads this run's JUnit files only
# The C++ as clang-format 14 lays it out (.clang-format); the list of files
# that differ is the failure's message.
echo "== format"
if bash scripts/format-check.sh >"$logs/format.log" 2>&1; then
  passed=$((passed + 1)); tail -n 1 "$logs/format.log"
else
  cat "$logs/format.log"; failed=$((failed + 1)); status=1
fi
build native && native=ok
# The tool's tests read the Windows tree's player stub: it is built before them.
[ -n "${native:-}" ] && build windows && windows=ok
[ -n "${native:-}" ] && run_ctest build/native native
build asan && run_ctest build/asan asan
# The web tree first: its pages' saved sheets are what the Wine tests read back.
build web && run_ctest build/web web
[ -n "${windows:-}" ] && run_ctest build/windows windows
if build fuzz; then
  echo "== fuzz"
  if bash scripts/fuzz.sh "${ZEMBO_FUZZ_SECONDS:-20}" >"$logs/fuzz.log" 2>&1; then
    n=$(grep -c '^fuzz ok' "$logs/fuzz.log"); passed=$((passed + n)); grep '^fuzz' "$logs/fuzz.log"
  else
    grep -E '^fuzz|ERROR|SUMMARY' "$logs/fuzz.log" | head -n 40; failed=$((failed + 1)); status=1
  fi
fi

# A skip is a test that never ran: only the platform limits stated with the
# tests may cause one.
echo "== skips"
if compgen -G "$logs/*.xml" >/dev/null && ! python3 tests/platform_limits.py "$logs"/*.xml; then
  echo "skips: a test did not run, for no platform limit tests/platform_limits.txt states"; failed=$((failed + 1)); status=1
fi

# Last, so that the end of the console, which may be all that is kept, says why.
[ "$status" -eq 0 ] || python3 scripts/failed-output.py 30 "$logs"/*.xml
echo "all: $passed passed, $failed failed"
exit $status
