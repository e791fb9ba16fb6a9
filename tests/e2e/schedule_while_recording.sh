#!/usr/bin/env bash
# A schedule armed before a manual Record comes due while that recording runs: one recorder per
# window, so the schedule only logs that it skips its start and disarms. The driver starts one
# recorder in all, the recording goes on into the file it writes, and Stop finishes that file.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start

# Four seconds ahead, counted from the start of a second: Record comes a fraction of a second
# after the driver's start, well before the scheduled second.
align_to_second
at=$(($(date +%s) + 4))
driver_start "$(pull_source_lines)
tab 2
set 编辑框定时录制 $(date -d "@$at" +%Y%m%d%H%M%S)
click 选择框_定时录制
print 时钟1定时录制
click 按钮_开始录制
$STATE_LINES
print caption
wait 7
print caption
print 时钟1定时录制
$STATE_LINES
print commands
click 按钮_停止录制
$STATE_LINES
wait 3
print log
print commands"

recorder_wait_start
recorder_wait_gone 30
driver_finish 30

expect_contains "schedule timer armed" "$(printed_nth 时钟1定时录制 1)" "period=1000"
expect_not_contains "caption after Record" "$(printed_nth caption 1)" "定时录制"
expect_contains "caption after the scheduled second" "$(printed_nth caption 2)" '"定时录制已跳过：正在录制中"'
expect_contains "schedule timer after its second" "$(printed_nth 时钟1定时录制 2)" "period=0"
expect_state 1 recording
expect_state 2 recording
expect_state 3 idle

log=$(printed log)
skipped="\\r\\n\\r\\n    ****定时录制时间已到，正在录制中，本次定时任务跳过****"
expect_contains log "$log" "$skipped"
expect_not_contains log "$log" "****定时录制任务启动****"
expect_not_contains log "$log" "！！！录制停止"
# The skip is told after the manual Record's entry and before Stop's.
[[ "$log" == *"录制指令发出，ffmpeg.exe窗口将最小化，请勿关闭。"*"$skipped"*"录制结束，关闭后台程序"* ]] ||
  fail "the log does not tell Record, the skip and Stop in that order: $log"
started=$(entry_time "$log" "录制指令发出，ffmpeg.exe窗口将最小化，请勿关闭。")
(($(entry_epoch "$started") < at)) || fail "Record came at $started, not before the schedule"
note "Record at $started, the schedule for $(tool_time_text "$at")"

# One recorder in all: one command line before Stop and after, one recorder output kept.
commands=$(grep '^command: ' "$OUT")
[ "$(grep -c . <<<"$commands")" = 2 ] || fail "expected the one command printed twice, got: $commands"
[ "$(sed -n 1p <<<"$commands")" = "$(sed -n 2p <<<"$commands")" ] ||
  fail "a second command was started: $commands"
expect_contains "command" "$commands" "ffmpeg.exe -rw_timeout 5000000 -i $STREAM_URL -c copy "
recorders=$(find "$WORK/children" -name '*-ffmpeg.exe.log' -printf '%f ')
[ "$recorders" = "001-ffmpeg.exe.log " ] || fail "expected one recorder started, found outputs: $recorders"
recorder_said_sigint || fail "the recorder did not end on SIGINT"

name=$(logged_output_name)
[ "$name" = "$started.mp4" ] || fail "the file is $name, expected $started.mp4"
files=$(find "$FOLDER" -maxdepth 1 -name '*.mp4' -printf '%f ')
[ "$files" = "$name " ] || fail "expected only $name in the folder, found: $files"
expect_playable "$FOLDER/$name" 5 9.5
e2e_pass
