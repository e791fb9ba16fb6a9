#!/usr/bin/env bash
# scripts/install into a scratch HOME: the run folder with the program and the links, the menu
# entry and the icon; a second install keeps the user's settings; the installed program runs from
# its folder (its RunDirectory) under Xvfb, and SIGTERM ends it as closing its window does.
#
#   bash install.sh PROGRAM WORK
set -euo pipefail
export LC_ALL=C.UTF-8
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_DATA_HOME
folder=$HOME/.local/lib/morvane
data=$HOME/.local/share

fail() {
  echo "install test: FAILED: $*" >&2
  exit 1
}

MORVANE_PROGRAM=$program "$root/scripts/install" >"$work/install.out"
[ -x "$folder/morvane" ] && [ ! -L "$folder/morvane" ] || fail "no program in $folder"
cmp -s "$program" "$folder/morvane" || fail "the installed program is not the one built"
for tool in ffmpeg ffplay; do
  [ "$(readlink "$folder/$tool.exe")" = "$(command -v "$tool")" ] || fail "$tool.exe is no link to $tool"
done
entry=$data/applications/morvane.desktop
for line in "[Desktop Entry]" "Type=Application" "Name=Morvane" "Exec=\"$folder/morvane\"" \
  "Icon=morvane" "Terminal=false"; do
  grep -qxF "$line" "$entry" || fail "the menu entry lacks: $line"
done
icon=$data/icons/hicolor/256x256/apps/morvane.png
[ "$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$icon")" = "png,256,256" ] ||
  fail "the icon is no 256x256 PNG"

# Installing again keeps what the user saved.
printf 'saved by the user\n' >"$folder/last.ini"
printf 'exported by the user\n' >"$folder/conf.ini"
MORVANE_PROGRAM=$program "$root/scripts/install" >>"$work/install.out"
[ "$(cat "$folder/last.ini")" = "saved by the user" ] || fail "installing again replaced last.ini"
[ "$(cat "$folder/conf.ini")" = "exported by the user" ] || fail "installing again replaced conf.ini"

# The program started from elsewhere works in its own folder: shut-down writes last.ini there.
rm -f "$folder/last.ini"
cd "$work"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" >"$2/program.out" 2>&1 &
  pid=$!
  for ((i = 0; i < 100; i++)); do
    xwininfo -name Morvane >/dev/null 2>&1 && break
    sleep 0.1
  done
  xwininfo -name Morvane >/dev/null 2>&1 || { kill -KILL $pid; echo "no window titled Morvane"; exit 1; }
  kill -TERM $pid
  status=0
  wait $pid || status=$?
  [ $status -eq 143 ] || { echo "the program ended with $status, not 143"; exit 1; }
' _ "$folder/morvane" "$work" || fail "the installed program did not run and end on SIGTERM: $(cat "$work/program.out")"
[ -f "$folder/last.ini" ] || fail "no last.ini in the run folder after SIGTERM"
grep -q "rtmp://127.0.0.1/lumo/zhibo" "$folder/last.ini" || fail "last.ini lacks the window's URL"
[ ! -e "$work/last.ini" ] || fail "last.ini went to the current directory"
grep -qxF "Name[zh_CN]=Morvane 视频录制" "$entry" || fail "the menu entry has no Chinese name"

# Uninstalling takes away the program, the links, the entry and the icon, and keeps the user's
# settings and recordings; a folder with nothing of the user's in it goes too.
printf 'a recording\n' >"$folder/clip.mp4"
"$root/scripts/install" --uninstall >>"$work/install.out"
[ -z "$(ls -A "$folder" | grep -vxF -e last.ini -e conf.ini -e clip.mp4)" ] ||
  fail "uninstalling left: $(ls -A "$folder")"
[ -f "$folder/last.ini" ] && [ -f "$folder/clip.mp4" ] || fail "uninstalling removed the user's files"
[ ! -e "$entry" ] && [ ! -e "$icon" ] || fail "uninstalling left the menu entry or the icon"
other=$work/other
MORVANE_PROGRAM=$program "$root/scripts/install" "$other" >>"$work/install.out"
"$root/scripts/install" --uninstall "$other" >>"$work/install.out"
[ ! -e "$other" ] || fail "uninstalling left the empty folder $other: $(ls -A "$other")"
echo "install test: passed"
