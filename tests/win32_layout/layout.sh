#!/usr/bin/env bash
# The window's layout at one DPI under Wine.
#
#   layout.sh WINE_TEST STATE DPI LAYOUT_CHECK WORK STAND_IN
#
# Sets the Wine prefix's LogPixels to DPI for the run of LAYOUT_CHECK (layout_check.cpp) and back
# to 96 afterwards. STAND_IN, a console program that lists no devices, lies in the tool's folder
# as ffmpeg.exe and ffplay.exe, so that start-up leaves the controls enabled, as a user sees them. The window is drawn with the fonts the machine has: no face is replaced. At
# 144 DPI the screenshots of the pages are left in WORK as page-1.png, page-2.png, and so on.
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: layout.sh WINE_TEST STATE DPI LAYOUT_CHECK WORK STAND_IN" >&2; exit 2; }
wine_test=$1 state=$2 dpi=$3 check=$4 work=$5 stand_in=$6

[ -s "$state/display" ] || { echo "no Wine session in $state (the wine fixture sets it up)"; exit 1; }
set_dpi() {
  bash "$wine_test" run "$state" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d "$1" /f >/dev/null
}
trap 'set_dpi 96' EXIT
# Without a window manager Wine leaves window frames to the X server; this has it draw them
# itself, so that the screenshots show the caption.
bash "$wine_test" run "$state" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ \
  /d N /f >/dev/null
set_dpi "$dpi"

rm -rf "$work"
mkdir -p "$work/app" "$work/shots"
cp "$stand_in" "$work/app/ffmpeg.exe"
cp "$stand_in" "$work/app/ffplay.exe"
args=("$dpi" "Z:$work/app")
[ "$dpi" != 144 ] || args+=("Z:$work/shots")
bash "$wine_test" run "$state" "$check" "${args[@]}"
if [ "$dpi" = 144 ]; then
  for shot in "$work"/shots/page-*.bmp; do
    page=$(basename "$shot" .bmp)
    ffmpeg -loglevel error -y -i "$shot" "$work/$page.png"
  done
  echo "screenshots in $work/page-*.png"
fi
