#!/usr/bin/env bash
# Sets everything up, builds, and opens the sample quiz in the player under Wine.
# Without a display it starts a virtual one and saves a screenshot instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh native windows
sample=${1:-examples/capitales}
export ZEMBO_WINE_HOME="$root/build/wine"
bash scripts/wine-prefix.sh "$ZEMBO_WINE_HOME"
exe=build/windows/bin/zembo-player.exe
if [ -f "$sample/quiz.toml" ]; then
  mkdir -p build/sample
  build/native/bin/zembo build "$sample" -o "build/sample/$(basename "$sample").exe"
  exe="build/sample/$(basename "$sample").exe"
fi
cd "$(dirname "$exe")"
if [ -n "${DISPLAY:-}" ]; then
  ZEMBO_WINE_DRIVER=x11 ZEMBO_WINE_TIMEOUT=86400 exec "$root/scripts/wine-run.sh" "$(basename "$exe")"
fi
echo "play-sample: no DISPLAY; running under Xvfb and saving a screenshot" >&2
ZEMBO_WINE_DRIVER=x11 ZEMBO_WINE_TIMEOUT=20 xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  "$0/scripts/wine-run.sh" "$1" & sleep 8; import -window root "$0/build/sample-screenshot.png"; kill %1' \
  "$root" "$(basename "$exe")" || true
echo "play-sample: screenshot in build/sample-screenshot.png" >&2
