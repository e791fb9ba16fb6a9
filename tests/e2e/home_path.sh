#!/usr/bin/env bash
# A typed "~/…" output path records into the home folder (a HOME of the test's own), and the log
# shows the path in this system's own form, with "/".
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start
export HOME=$WORK/home
mkdir -p "$HOME/录像"

driver_start "$(pull_source_lines)
set 编辑框_视频路径 ~/录像/clip.mp4
click 按钮_开始录制
wait 5
click 按钮_停止录制
wait 2
print log"
recorder_wait_start
recorder_wait_gone 25
driver_finish 30

expect_contains log "$(printed log)" "-bufsize 3000k $HOME/录像/clip.mp4"
expect_not_contains log "$(printed log)" '\\'
[ ! -e "$FOLDER/~" ] || fail "a folder named ~ was made in the tool's folder"
expect_playable "$HOME/录像/clip.mp4" 1 8
e2e_pass
