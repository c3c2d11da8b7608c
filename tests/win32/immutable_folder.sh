#!/bin/bash
# Runs the answer sheet's in-place test inside FOLDER, holding the sheet the
# test expects, where no new file may be made but the sheet may be rewritten:
# immutable (chattr +i) as root, without write permission otherwise. The
# folder is made writable and removed after. Exit 77: it could not be made so.
# Usage: immutable_folder.sh ANSWER_SHEET_TEST_EXE FOLDER
set -u
exe=$1
folder=$2
export HOME="$ZEMBO_WINE_HOME/home" WINEPREFIX="$ZEMBO_WINE_HOME/null" WINEDEBUG=-all
unset DISPLAY
unlock() { chattr -i "$folder" 2>/dev/null; chmod u+w "$folder"; }
[ -d "$folder" ] && unlock
rm -rf "$folder"
mkdir -p "$folder"
printf 'a longer old first line\r\nold\r\n' > "$folder/answer_sheet_test.txt"
trap 'unlock; rm -rf "$folder"' EXIT
chattr +i "$folder" 2>/dev/null || chmod a-w "$folder"
if touch "$folder/probe" 2>/dev/null; then
  echo "cannot keep new files out of $folder here: the in-place test is skipped"
  exit 77
fi
# Z: is the root of the Unix file system in every Wine prefix.
ZEMBO_IMMUTABLE_FOLDER="Z:${folder//\//\\}" timeout -k 5 120 setarch -R wine "$exe" \
  --gtest_filter='AnswerSheet.WhereNoFileCanBeMade*'
