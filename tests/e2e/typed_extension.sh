#!/usr/bin/env bash
# A file name typed key by key, extension included: the box adds ".mp4" while the user types and
# drops it again once the typed ".mp4" doubles it, so the recorder writes clip.mp4 and nothing
# named clip.mp4.mp4 comes into being.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start

# Seven Backspaces take the default text 默认时间文件名 away.
driver_start "$(pull_source_lines)
type 编辑框_视频路径 \\b\\b\\b\\b\\b\\b\\b
type 编辑框_视频路径 clip
print 编辑框_视频路径
type 编辑框_视频路径 .mp4
print 编辑框_视频路径
click 按钮_开始录制
$STATE_LINES
wait 5
click 按钮_停止录制
$STATE_LINES
wait 3
print log"

recorder_wait_start
recorder_wait_gone 25
driver_finish 30

expect_contains "path box after clip" "$(printed_nth 编辑框_视频路径 1)" 'text="clip.mp4"'
expect_contains "path box after .mp4" "$(printed_nth 编辑框_视频路径 2)" 'text="clip.mp4"'
expect_state 1 recording
expect_state 2 idle
[[ "$RECORDER_CMDLINE" == *" -bufsize 3000k clip.mp4 " ]] ||
  fail "the recorder does not write clip.mp4: $RECORDER_CMDLINE"
[ "$(logged_output_name)" = clip.mp4 ] || fail "the log names $(logged_output_name)"
expect_contains log "$(printed log)" "\\r\\n录制结束，关闭后台程序"

files=$(find "$FOLDER" -maxdepth 1 -name '*.mp4*' -printf '%f ')
[ "$files" = "clip.mp4 " ] || fail "expected only clip.mp4 in the folder, found: $files"
expect_playable "$FOLDER/clip.mp4" 3 7
e2e_pass
