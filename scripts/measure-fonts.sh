#!/usr/bin/env bash
# Measures the fonts the player draws its texts with under the tests' Wine
# prefix and writes tools/zembo/build/font_widths.inc, the table behind the tool's
# "text cut off" warnings; with --check, fails when the table no longer matches.
#   measure-fonts.sh [--check] MEASURE_FONTS_EXE   (ZEMBO_WINE_HOME: the test prefixes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
exe=${1:?usage: measure-fonts.sh [--check] MEASURE_FONTS_EXE}
table="$root/tools/zembo/build/font_widths.inc"
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT
bash "$root/scripts/wine-run.sh" "$exe" | tr -d '\r' > "$measured"
if [ "$check" = 1 ]; then
  if ! diff -u "$table" "$measured"; then
    echo "font_widths.inc differs from what Wine measures: run scripts/measure-fonts.sh $exe"
    exit 1
  fi
  echo "font widths match Wine"
else
  cp "$measured" "$table"
  echo "wrote $table"
fi
