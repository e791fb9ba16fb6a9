#!/usr/bin/env bash
# The previewer dies (SIGKILL) while a recording of the pull source runs, under an Xvfb of the
# test's own: at its next tick the preview watchdog unticks the preview box and says so, but Record
# and Stop belong to the recording, which goes on. Stop then ends the one recorder, which finishes
# a playable file; no second recorder is ever started.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
xvfb_start
stream_start

# Finds the driver's previewer (a child named ffplay.exe) within 20 s: PREVIEWER_PID,
# PREVIEWER_STARTED. Unlike previewer_watch it does not wait for the window, so the kill comes
# well before the script looks again.
previewer_find() {
  local i pid comm
  for ((i = 0; i < 200; i++)); do
    for pid in $(proc_children "$DRIVER_PID"); do
      comm=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
      [ "$comm" = ffplay.exe ] || continue
      PREVIEWER_STARTED=$(proc_start_time "$pid") || continue
      PREVIEWER_PID=$pid
      note "previewer $PREVIEWER_PID"
      return 0
    done
    proc_alive "$DRIVER_PID" "$DRIVER_STARTED" || fail "the driver ended before a previewer started"
    sleep 0.1
  done
  fail "no previewer started within 20 s"
}

# The preview box's click returns once the preview is placed, about two seconds after the start;
# the kill comes at most some eight seconds after it, and the script looks twelve seconds later.
driver_start "$(pull_source_lines)
click 按钮_开始录制
click 选择框2预览
print 选择框2预览
print 时钟2ffplay
$STATE_LINES
wait 12
print 选择框2预览
print 时钟2ffplay
$STATE_LINES
print processes
print caption
print log-colour
click 按钮_停止录制
$STATE_LINES
wait 3
print log
print commands"

recorder_wait_start
previewer_find
# The kill hits a previewer that is up: its window 预览 has come, or eight seconds have passed.
for ((i = 0; i < 80; i++)); do
  x_window_titled 预览 && break
  previewer_alive || fail "the previewer ended by itself"
  sleep 0.1
done
note "the window 预览 $(x_window_titled 预览 && echo came || echo did not come) before the kill"
previewer_alive || fail "the previewer ended by itself"
kill_second=$(date +%s)
kill -KILL "$PREVIEWER_PID"
proc_wait_gone "$PREVIEWER_PID" "$PREVIEWER_STARTED" 10 || fail "the previewer outlived SIGKILL"
killed=$(now)
recorder_alive || fail "the recorder ended with the previewer"
recorder_wait_gone 40
note "Stop ended the recorder $(seconds_between "$(now)" "$killed") s after the kill"
driver_finish 30

expect_contains "preview box after opening" "$(printed_nth 选择框2预览 1)" "checked=1"
expect_contains "preview watchdog after opening" "$(printed_nth 时钟2ffplay 1)" "period=1000"
expect_state 1 recording
expect_contains "preview box after the kill" "$(printed_nth 选择框2预览 2)" "checked=0"
expect_contains "preview watchdog after the kill" "$(printed_nth 时钟2ffplay 2)" "period=0"
expect_state 2 recording
expect_state 3 idle
processes=$(grep '^process: ' "$OUT" || true)
[ "$processes" = "process: $RECORDER_PID \"ffmpeg.exe\"" ] ||
  fail "expected only the recorder running after the kill, got: $processes"
expect_contains caption "$(printed caption)" '"！！！视频源错误或ffplay被关闭了，请检查"'
expect_contains log-colour "$(printed log-colour)" "255,80,128"

log=$(printed log)
expect_contains log "$log" "预览拉流视频源：$STREAM_URL"
expect_contains log "$log" "\\r\\n！！！视频源错误或ffplay被关闭了，请检查"
expect_not_contains log "$log" "\\r\\n关闭预览窗口"
# The report comes at the watchdog's next tick after the kill (a second later on an idle machine;
# a busy one is later), and before Stop; the entry's time counts whole seconds.
reported=$(entry_time "$log" "！！！视频源错误或ffplay被关闭了，请检查")
after=$(($(entry_epoch "$reported") - kill_second))
note "the watchdog reported the previewer gone at $reported, $after s after the kill's second"
((after >= 0)) || fail "the watchdog reported the previewer gone $((-after)) s before the kill"
expect_not_contains log "$log" "！！！录制停止"
[[ "$log" == *"！！！视频源错误或ffplay被关闭了，请检查"*"\\r\\n录制结束，关闭后台程序\"" ]] ||
  fail "the log does not end with Stop after the watchdog's report: $log"
recorder_said_sigint || fail "the recorder did not end on SIGINT"

# One recorder and one previewer started in all.
commands=$(grep '^command: ' "$OUT")
[ "$(grep -c 'ffmpeg\.exe' <<<"$commands")" = 1 ] || fail "expected one recorder command: $commands"
[ "$(grep -c 'ffplay\.exe' <<<"$commands")" = 1 ] || fail "expected one previewer command: $commands"
[ "$(grep -c . <<<"$commands")" = 2 ] || fail "expected two commands: $commands"
recorders=$(find "$WORK/children" -name '*-ffmpeg.exe.log' -printf '%f ')
[ "$recorders" = "001-ffmpeg.exe.log " ] || fail "expected one recorder started, found outputs: $recorders"

name=$(logged_output_name)
expect_contains "recorder's arguments" "$RECORDER_CMDLINE" "$name"
expect_playable "$FOLDER/$name" 11 17
e2e_pass
