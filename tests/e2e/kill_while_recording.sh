#!/usr/bin/env bash
# SIGKILL of the tool while recording: the recorder gets SIGINT as its parent dies, as if its
# console window had been closed, and finishes a playable file by itself.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start

driver_start "$(pull_source_lines)
click 按钮_开始录制
print log
wait 120"

recorder_wait_start
sleep 4
recorder_alive || fail "the recorder ended before the kill"
# What the driver printed is lost with it; the output name is the newest MP4 in the folder.
kill -KILL "$DRIVER_PID"
proc_wait_gone "$DRIVER_PID" "$DRIVER_STARTED" 10 || fail "the driver outlived SIGKILL"
{ wait "$DRIVER_PID"; } 2>/dev/null || true
DRIVER_PID=""
recorder_wait_gone 15
recorder_said_sigint || fail "the recorder did not end on SIGINT"
files=("$FOLDER"/*.mp4)
[ "${#files[@]}" = 1 ] && [ -f "${files[0]}" ] || fail "expected one recording, found: ${files[*]}"
expect_playable "${files[0]}" 3 10
e2e_pass
