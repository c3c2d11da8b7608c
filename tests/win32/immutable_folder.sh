#!/bin/bash
# Runs the answer sheet's in-place test inside FOLDER made immutable, holding
# the sheet the test expects; the folder is made mutable and removed after.
# Usage: immutable_folder.sh ANSWER_SHEET_TEST_EXE FOLDER
set -u
exe=$1
folder=$2
export HOME="$ZEMBO_WINE_HOME/home" WINEPREFIX="$ZEMBO_WINE_HOME/null" WINEDEBUG=-all
unset DISPLAY
[ -d "$folder" ] && chattr -i "$folder"
rm -rf "$folder"
mkdir -p "$folder"
printf 'a longer old first line\r\nold\r\n' > "$folder/answer_sheet_test.txt"
trap 'chattr -i "$folder"; rm -rf "$folder"' EXIT
if ! chattr +i "$folder"; then
  echo "cannot make $folder immutable: the in-place test cannot run here"
  exit 1
fi
# Z: is the root of the Unix file system in every Wine prefix.
ZEMBO_IMMUTABLE_FOLDER="Z:${folder//\//\\}" timeout -k 5 120 wine "$exe" \
  --gtest_filter='AnswerSheet.WhereNoFileCanBeMade*'
