#!/usr/bin/env bash
# A broken sound server's listing that prints without end at start-up: start-up keeps a bounded
# amount of it, ends the listing's processes and goes on. The driver runs with its address space
# capped far below what keeping everything would take within the listing's time bound.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

marker="morvane-endless-$$"
# A pactl found first along the path. One source, then endless lines, shows that the listing came
# from it.
mkdir -p "$WORK/bin"
printf '#!/bin/sh\nprintf "Source #0\\n\\tName: endless.monitor\\n\\tDescription: Endless Monitor\\n"\nexec yes "%s"\n' \
  "$marker" >"$WORK/bin/pactl"
chmod +x "$WORK/bin/pactl"

printf 'print log\nprint 组合框2音频设备\n' >"$WORK/script.txt"
code=0
(
  ulimit -v 1000000
  PATH=$WORK/bin:$PATH exec timeout 60 "$DRIVER" --dir "$FOLDER" "$WORK/script.txt" </dev/null >"$OUT" 2>"$WORK/driver.err"
) || code=$?
[ "$code" = 0 ] || fail "the driver exited with $code (124: it did not finish within 60 s)"
[ ! -s "$WORK/driver.err" ] || fail "the driver wrote errors"
log=$(printed log)
expect_contains log "$log" "1."
expect_contains "sound devices" "$(printed 组合框2音频设备)" 'items=["Endless Monitor":0]'
# Nothing of the listing outlived the start-up.
for d in /proc/[0-9]*; do
  if { tr '\0' ' ' <"$d/cmdline"; } 2>/dev/null | grep -qF "$marker"; then
    fail "a listing process outlived the start-up: ${d#/proc/}"
  fi
done
e2e_pass
