#!/usr/bin/env bash
# Crash-safe recording on the embedded stream. The recorder and the tool are killed (SIGKILL) a
# few seconds in; the next start finds the fragmented leftover and finishes it into a normal MP4
# that lasts about as long as was recorded. Then Stop and the duration limit each end a recording
# that is finished the same way. Every finished file has its index (moov) in front of its media
# (mdat), and nothing fragmented or journalled is left behind.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start

# moov_before_mdat FILE: the file's top-level boxes put the index before the media.
moov_before_mdat() {
  local order
  order=$(ffprobe -v trace "$1" 2>&1 | grep -o "type:'[a-z]*' parent:'root'" |
    grep -o "moov\|mdat" | tr '\n' ' ')
  note "$(basename "$1"): top-level boxes $order"
  [ "$order" = "moov mdat " ] || fail "$1 does not have its index in front: $order"
}

# expect_nothing_left: no fragmented file and no journal entry in the folder.
expect_nothing_left() {
  local left
  left=$(find "$FOLDER" -name '*.录制中.mp4' -o -path '*/unfinished/*' -type f)
  [ -z "$left" ] || fail "left behind: $left"
}

# 1. A crash: the recorder and the tool die together while recording.
driver_start "tab 3
click 选择框_防崩溃录制
$(pull_source_lines)
set 编辑框_视频路径 crash.mp4
click 按钮_开始录制
wait 120"
recorder_wait_start
case "$RECORDER_CMDLINE" in
  *"-movflags +frag_keyframe+empty_moov+default_base_moof crash.录制中.mp4"*) ;;
  *) fail "the recorder does not write a fragmented file: $RECORDER_CMDLINE" ;;
esac
fragmented="$FOLDER/crash.录制中.mp4"
for ((i = 0; i < 300; i++)); do
  [ -s "$fragmented" ] && break
  recorder_alive || fail "the recorder ended before it wrote anything"
  sleep 0.1
done
[ -s "$fragmented" ] || fail "the recorder wrote nothing within 30 s"
began=$(now)
# About six seconds of recording, as the file's own growth shows it (a busy machine may be slow).
for ((i = 0; i < 600; i++)); do
  awk -v a="$(now)" -v b="$began" 'BEGIN { exit !(a - b >= 6) }' && break
  sleep 0.05
done
kill -KILL "$RECORDER_PID" "$DRIVER_PID"
killed=$(now)
recorded=$(seconds_between "$killed" "$began")
proc_wait_gone "$DRIVER_PID" "$DRIVER_STARTED" 10 || fail "the driver outlived SIGKILL"
{ wait "$DRIVER_PID"; } 2>/dev/null || true
DRIVER_PID=""
recorder_wait_gone 10
note "killed after $recorded s of recording"
[ -s "$fragmented" ] || fail "the crash left no fragmented file"
# What the crash left plays by itself: the time recorded is what it holds (the server sends the
# stream's last key-frame group at once when a player joins, so that is more than the wall time).
left_over=$(media_duration "$fragmented") || fail "the fragmented leftover does not play"
note "the leftover holds $left_over s"
[ ! -e "$FOLDER/crash.mp4" ] || fail "a final file exists before any finishing"
[ -n "$(ls "$FOLDER/unfinished")" ] || fail "the crash left no journal entry"

# 2. The next start finishes the leftover, and says so.
driver_start "wait-log 60 录制文件已整理完成：crash.mp4
print log
close"
driver_finish 90
log=$(printed log)
expect_contains log "$log" "发现上次未整理完的录制文件：crash.录制中.mp4"
expect_contains log "$log" "正在整理录制文件，请稍候：crash.mp4"
expect_playable "$FOLDER/crash.mp4" 1 60
moov_before_mdat "$FOLDER/crash.mp4"
duration=$(media_duration "$FOLDER/crash.mp4")
awk -v d="$duration" -v l="$left_over" 'BEGIN { exit !(d >= l - 2 && d <= l + 2) }' ||
  fail "the finished leftover lasts $duration s, the leftover held $left_over s"
awk -v d="$duration" -v r="$recorded" 'BEGIN { exit !(d >= r - 2) }' ||
  fail "the finished leftover lasts $duration s after $recorded s of recording"
expect_nothing_left

# 3. Stop, then the duration limit: each recording is finished once its recorder has ended.
driver_start "tab 3
click 选择框_防崩溃录制
$(pull_source_lines)
set 编辑框_视频路径 stop.mp4
click 按钮_开始录制
wait 5
click 按钮_停止录制
wait-log 60 录制文件已整理完成：stop.mp4
set 编辑框_视频路径 limit.mp4
tab 2
click 选择框1录制时长
set 编辑框录制时长 0.1
click 按钮_开始录制
wait-log 60 录制文件已整理完成：limit.mp4
print log
close"
driver_finish 150
expect_playable "$FOLDER/stop.mp4" 2 8
moov_before_mdat "$FOLDER/stop.mp4"
expect_playable "$FOLDER/limit.mp4" 5 7
moov_before_mdat "$FOLDER/limit.mp4"
expect_nothing_left
e2e_pass
