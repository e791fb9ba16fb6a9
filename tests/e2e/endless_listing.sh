#!/usr/bin/env bash
# A broken ffmpeg.exe that prints without end at the device listing: start-up keeps a bounded
# amount of it, ends the listing's processes and goes on. The driver runs with its address space
# capped far below what keeping everything would take within the listing's time bound.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

marker="morvane-endless-$$"
rm "$FOLDER/ffmpeg.exe"
# One device line, past the listing's first 1000 bytes, shows that the listing came from this
# ffmpeg.exe, the tool folder's.
banner=$(printf '%01100d' 0)
printf '#!/bin/sh\necho %s\necho "[dshow @ 0] \\"Endless Camera\\" (video)"\nexec yes "%s"\n' \
  "$banner" "$marker" >"$FOLDER/ffmpeg.exe"
chmod +x "$FOLDER/ffmpeg.exe"

printf 'print log\nprint 组合框1视频设备\n' >"$WORK/script.txt"
code=0
(
  ulimit -v 1000000
  exec timeout 60 "$DRIVER" --dir "$FOLDER" "$WORK/script.txt" </dev/null >"$OUT" 2>"$WORK/driver.err"
) || code=$?
[ "$code" = 0 ] || fail "the driver exited with $code (124: it did not finish within 60 s)"
[ ! -s "$WORK/driver.err" ] || fail "the driver wrote errors"
log=$(printed log)
expect_contains log "$log" "1."
expect_contains "video devices" "$(printed 组合框1视频设备)" 'items=["\"Endless Camera\"":0]'
# Nothing of the listing outlived the start-up.
for d in /proc/[0-9]*; do
  if { tr '\0' ' ' <"$d/cmdline"; } 2>/dev/null | grep -qF "$marker"; then
    fail "a listing process outlived the start-up: ${d#/proc/}"
  fi
done
e2e_pass
