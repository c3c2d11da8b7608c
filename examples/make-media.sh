#!/usr/bin/env bash
# Regenerates the media files of the sample quizzes: flags and name cards
# drawn with ImageMagick, riddles spoken by espeak-ng and encoded by lame,
# word clips as MJPEG AVI test patterns from ffmpeg (and WebM for the web page). The results are
# committed, so building the samples needs none of this.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
convert=/usr/bin/convert
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# drapeaux: a flag per question (stripes), a name card revealed once solved.
flag() {  # file, direction (v or h), colours...
  local file=$1 direction=$2; shift 2
  local args=() size
  if [ "$direction" = v ]; then size=50x100; else size=150x$((99 / $#)); fi
  for c in "$@"; do args+=("xc:$c"); done
  if [ "$direction" = v ]; then
    "$convert" -size "$size" "${args[@]}" +append -bordercolor '#444444' -border 2 -strip "$file"
  else
    "$convert" -size "$size" "${args[@]}" -append -bordercolor '#444444' -border 2 -strip "$file"
  fi
}
card() {  # file, text
  "$convert" -size 200x80 xc:'#FFFBE6' -font "$font" -pointsize 22 -fill '#203060' -gravity center \
    -annotate 0 "$2" -bordercolor '#203060' -border 3 -strip "$1"
}
d=$here/drapeaux
flag "$d/france.jpg" v '#0055A4' white '#EF4135'
flag "$d/italie.jpg" v '#009246' white '#CE2B37'
flag "$d/belgique.gif" v black '#FAE042' '#ED2939'
flag "$d/allemagne.gif" h black '#DD0000' '#FFCE00'
flag "$d/pays-bas.png" h '#AE1C28' white '#21468B'
flag "$d/autriche.bmp" h '#ED2939' white '#ED2939'
# An 8-bit BMP keeps the sample small.
"$convert" "$d/autriche.bmp" -type palette "bmp3:$d/autriche.bmp"
card "$d/paris.gif" "Paris"
card "$d/rome.gif" "Rome"
card "$d/bruxelles.gif" "Bruxelles"
card "$d/berlin.gif" "Berlin"
card "$d/amsterdam.gif" "Amsterdam"
card "$d/vienne.gif" "Vienne"

# devinettes: riddles spoken in French.
say() {  # file, words
  local wav
  wav=$(mktemp --suffix=.wav)
  espeak-ng -v fr -s 150 -w "$wav" "$2"
  lame --quiet -m m -b 32 --resample 22.05 "$wav" "$1"
  rm -f "$wav"
}
a=$here/devinettes
say "$a/canard.mp3" "J'ai des plumes, je nage sur l'étang et je fais coin coin."
say "$a/chat.mp3" "Je ronronne sur le canapé et j'attrape les souris."
say "$a/vache.mp3" "Je broute dans le pré et je donne du lait."
say "$a/abeille.mp3" "Je butine les fleurs et je fabrique du miel."
say "$a/escargot.mp3" "Je porte ma maison sur le dos et je sors quand il pleut."
say "$a/hibou.mp3" "Je vole la nuit et je fais hou hou."

# mots-couleurs: a word written in a colour over a test pattern.
clip() {  # file, pattern, word, colour
  ffmpeg -loglevel error -y -f lavfi -i "$2=size=128x96:rate=5" -t 2 \
    -vf "drawbox=x=8:y=30:w=112:h=36:color=white@0.85:t=fill,drawtext=fontfile=$font:text=$3:fontcolor=$4:fontsize=18:x=(w-text_w)/2:y=(h-text_h)/2" \
    -c:v mjpeg -q:v 10 -an -fflags +bitexact -flags:v +bitexact "$1"
  # The same clip as WebM for the web page, since browsers play no AVI.
  ffmpeg -loglevel error -y -i "$1" -c:v libvpx-vp9 -crf 40 -b:v 0 -pix_fmt yuv420p -an \
    -fflags +bitexact -flags:v +bitexact "${1%.avi}.webm"
}
v=$here/mots-couleurs
clip "$v/maison.avi" testsrc MAISON red
clip "$v/jardin.avi" smptebars JARDIN green
clip "$v/soleil.avi" rgbtestsrc SOLEIL blue
clip "$v/bateau.avi" testsrc2 BATEAU black
