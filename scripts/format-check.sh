#!/usr/bin/env bash
# Lists the C and C++ files of src/, tools/, tests/, bench/ and fuzz/ that
# clang-format would change with the repository's .clang-format; exit 1 when
# there is one. Debian 12's clang-format 14 only: another version lays out
# the same file differently.
#   format-check.sh [--diff]   (--diff: show what it would change)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
show_diff=false
[ "${1:-}" = --diff ] && show_diff=true

if ! version=$(clang-format --version 2>/dev/null); then
  echo "format-check: clang-format is missing; install Debian's (bash scripts/setup.sh)" >&2; exit 2
fi
if ! [[ $version =~ version\ 14\. ]]; then
  echo "format-check: needs clang-format 14 (Debian 12's), found: $version" >&2; exit 2
fi

formatted=$(mktemp)
trap 'rm -f "$formatted"' EXIT
unformatted=0 files=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  if ! clang-format --style=file "$file" >"$formatted"; then
    echo "format-check: clang-format failed on $file" >&2; exit 2
  fi
  changes=$(diff -u --label "$file" --label "$file (formatted)" "$file" "$formatted")
  if [ $? -eq 1 ]; then
    unformatted=$((unformatted + 1))
    # Past the two header lines, every line that starts with - or + is a change.
    echo "$file: $(tail -n +3 <<<"$changes" | grep -c '^[-+]') lines removed or added"
    $show_diff && echo "$changes"
  fi
done < <(git ls-files -z -- 'src/**' 'tools/**' 'tests/**' 'bench/**' 'fuzz/**' |
         grep -zE '\.(c|cc|cpp|h|hpp)$')

if [ "$unformatted" -gt 0 ]; then
  echo "format-check: $unformatted of $files files are not formatted (clang-format -i FILE, or scripts/format-check.sh --diff)"
  exit 1
fi
echo "format-check: all $files files formatted"
