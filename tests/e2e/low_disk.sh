#!/usr/bin/env bash
# The low-disk guard on a small file system of the test's own (a tmpfs; the test runs as root, as
# CI does): the floor is set a little below its free space, so the recording fills the gap and the
# guard stops it as Stop does. The file is finished and playable, and the alert says why.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
[ "$(id -u)" -eq 0 ] || fail "mounting the small file system needs root"
small=$WORK/small
mkdir -p "$small"
mount -t tmpfs -o size=48m tmpfs "$small" || fail "cannot mount a tmpfs at $small"
trap 'status=$?; umount "$small" 2>/dev/null; (exit $status); cleanup' EXIT
stream_start

free_mb=$(($(stat -f -c '%a*%S' "$small") / 1048576))
floor=$((free_mb - 3))
note "the small file system has $free_mb MB free; the floor is $floor MB"
# The tool names files with backslashes; the script's escapes want each one doubled.
target=${small//\//\\\\}\\\\clip.mp4
driver_start "$(pull_source_lines)
set 编辑框_视频路径 $target
tab 3
set 编辑框_最低空间 $floor
click 按钮_开始录制
$STATE_LINES
wait-log 90 已停止录制
$STATE_LINES
wait 2
print log
print caption"
recorder_wait_start
recorder_wait_gone 100
driver_finish 120

expect_state 1 recording
expect_state 2 idle
log=$(printed log)
expect_contains log "$log" "！！！保存位置剩余空间不足：剩余"
expect_contains log "$log" "MB，低于${floor}MB，已停止录制，文件已保存。"
expect_contains caption "$(printed caption)" "剩余空间不足，已停止录制"
recorder_said_sigint || fail "the recorder was not closed as Stop closes it"
left=$(($(stat -f -c '%a*%S' "$small") / 1048576))
note "free after the recording: $left MB"
expect_playable "$small/clip.mp4" 1 90
e2e_pass
