#!/usr/bin/env bash
# Two copies of the tool in one folder, each with its own output file: the first (A) records, the
# second (B) opens 40 px right of and below it, says that another copy runs there, and records too.
# Stop in B ends B's recorder only; B's window then closes while it does not record, and A goes on
# recording until its own Stop. Each window acts only on the recorder it started, and both files
# are playable.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# The second copy is tracked here, beside lib.sh's one driver: its script, output and children's
# outputs lie in WORK/b, and the EXIT trap stops it and its recorder before lib.sh's cleanup runs.
B_DIR=$WORK/b
B_OUT=$B_DIR/driver.out
B_DRIVER_PID=""
B_DRIVER_STARTED=""
B_RECORDER_PID=""
B_RECORDER_STARTED=""
mkdir -p "$B_DIR/children"

cleanup_both() {
  local status=$?
  set +e
  [ -n "$B_DRIVER_PID" ] && proc_stop "$B_DRIVER_PID" "$B_DRIVER_STARTED"
  [ -n "$B_RECORDER_PID" ] && proc_stop "$B_RECORDER_PID" "$B_RECORDER_STARTED"
  if [ "$status" != 0 ] && [ -f "$B_OUT" ]; then
    printf "\n---- second driver's output ----\n" >&2
    cat "$B_OUT" >&2
    [ -s "$B_DIR/driver.err" ] && echo "---- second driver's errors ----" >&2 && cat "$B_DIR/driver.err" >&2
  fi
  (exit "$status")
  cleanup
}
trap cleanup_both EXIT

# b_driver_start SCRIPT-TEXT: the second driver, on the same folder as the first.
b_driver_start() {
  printf '%s\n' "$1" >"$B_DIR/script.txt"
  "$DRIVER" --dir "$FOLDER" --child-output "$B_DIR/children" "$B_DIR/script.txt" \
    </dev/null >"$B_OUT" 2>"$B_DIR/driver.err" &
  B_DRIVER_PID=$!
  B_DRIVER_STARTED=$(proc_start_time "$B_DRIVER_PID") || B_DRIVER_STARTED=gone
}

# Waits up to 20 s for the second driver's recorder, as recorder_wait_start does for the first:
# B_RECORDER_PID, B_RECORDER_STARTED, B_RECORDER_CMDLINE.
b_recorder_wait_start() {
  local i pid comm cmdline
  for ((i = 0; i < 200; i++)); do
    for pid in $(proc_children "$B_DRIVER_PID"); do
      comm=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
      [ "$comm" = ffmpeg.exe ] || continue
      cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
      case "$cmdline" in
        *-rw_timeout*)
          B_RECORDER_PID=$pid
          B_RECORDER_STARTED=$(proc_start_time "$pid") || continue
          B_RECORDER_CMDLINE=$cmdline
          note "B's recorder $B_RECORDER_PID: $B_RECORDER_CMDLINE"
          return 0
          ;;
      esac
    done
    proc_alive "$B_DRIVER_PID" "$B_DRIVER_STARTED" || fail "B's driver ended before a recorder started"
    sleep 0.1
  done
  fail "B started no recorder within 20 s"
}

# As driver_finish, for the second driver.
b_driver_finish() {
  local seconds=$1 status=0
  proc_wait_gone "$B_DRIVER_PID" "$B_DRIVER_STARTED" "$seconds" ||
    fail "B's driver did not finish within $seconds s"
  wait "$B_DRIVER_PID" || status=$?
  B_DRIVER_PID=""
  [ "$status" -eq 0 ] || fail "B's driver exited with $status"
  [ ! -s "$B_DIR/driver.err" ] || fail "B's driver wrote errors: $(cat "$B_DIR/driver.err")"
}

# What the second driver printed, read as printed and printed_nth read the first one's.
b_printed() { OUT=$B_OUT printed "$@"; }
b_printed_nth() { OUT=$B_OUT printed_nth "$@"; }

stream_start

# A records for twenty seconds: B's whole run, a few seconds from B's start to its exit, lies
# well inside them.
driver_start "$(pull_source_lines)
set 编辑框_视频路径 a.mp4
print window
click 按钮_开始录制
$STATE_LINES
wait 20
$STATE_LINES
click 按钮_停止录制
$STATE_LINES
wait 2
print log
print commands"

# A has claimed the folder by the time its recorder runs.
recorder_wait_start
b_driver_start "$(pull_source_lines)
set 编辑框_视频路径 b.mp4
print window
click 按钮_开始录制
$STATE_LINES
wait 5
click 按钮_停止录制
$STATE_LINES
wait 2
print log
print commands"

b_recorder_wait_start
[ "$B_RECORDER_PID" != "$RECORDER_PID" ] || fail "B found A's recorder"
proc_wait_gone "$B_RECORDER_PID" "$B_RECORDER_STARTED" 25 || fail "Stop in B did not end B's recorder"
recorder_alive || fail "Stop in B ended A's recorder too"
note "Stop in B ended B's recorder; A's recorder $RECORDER_PID runs on"
b_driver_finish 30
recorder_alive || fail "closing B ended A's recorder"
proc_alive "$DRIVER_PID" "$DRIVER_STARTED" || fail "A's driver ended with B"
note "B closed; A's recorder $RECORDER_PID runs on"
recorder_wait_gone 40
driver_finish 30

# The windows: B opens 40 px right of and below A, of the same size.
IFS=, read -r a_left a_top a_width a_height <<<"$(printed window)"
expected="$((a_left + 40)),$((a_top + 40)),$a_width,$a_height"
[ "$(b_printed window)" = "$expected" ] ||
  fail "B's window is at $(b_printed window), expected $expected (A's: $(printed window))"
note "A's window $(printed window), B's $(b_printed window)"

# A, the first copy, does not hear of another; B does.
a_log=$(printed log)
b_log=$(b_printed log)
expect_not_contains "A's log" "$a_log" "本文件夹中已有另一个程序副本在运行"
expect_contains "B's log" "$b_log" "\\r\\n！！！本文件夹中已有另一个程序副本在运行"

# B: recording until its Stop, idle afterwards, one recorder on b.mp4 that its Stop ended.
OUT=$B_OUT expect_state 1 recording
OUT=$B_OUT expect_state 2 idle
expect_contains "B's log" "$b_log" "\\r\\n录制结束，关闭后台程序"
expect_not_contains "B's log" "$b_log" "！！！录制停止"
b_commands=$(grep '^command: ' "$B_OUT")
[ "$(grep -c . <<<"$b_commands")" = 1 ] || fail "expected one command in B: $b_commands"
expect_contains "B's command" "$b_commands" " -bufsize 3000k b.mp4\" show="
[[ "$B_RECORDER_CMDLINE" == *" b.mp4 " ]] || fail "B's recorder does not write b.mp4: $B_RECORDER_CMDLINE"
grep -qs "received signal 2" "$B_DIR/children"/*-ffmpeg.exe.log || fail "B's recorder did not end on SIGINT"

# A: still recording after B closed (its watchdog would have seen its recorder go), idle after
# its own Stop, one recorder on a.mp4.
expect_state 1 recording
expect_state 2 recording
expect_state 3 idle
expect_contains "A's log" "$a_log" "\\r\\n录制结束，关闭后台程序"
expect_not_contains "A's log" "$a_log" "！！！录制停止"
a_commands=$(grep '^command: ' "$OUT")
[ "$(grep -c . <<<"$a_commands")" = 1 ] || fail "expected one command in A: $a_commands"
expect_contains "A's command" "$a_commands" " -bufsize 3000k a.mp4\" show="
[[ "$RECORDER_CMDLINE" == *" a.mp4 " ]] || fail "A's recorder does not write a.mp4: $RECORDER_CMDLINE"
recorder_said_sigint || fail "A's recorder did not end on SIGINT"

a_recorders=$(find "$WORK/children" -name '*-ffmpeg.exe.log' -printf '%f ')
b_recorders=$(find "$B_DIR/children" -name '*-ffmpeg.exe.log' -printf '%f ')
[ "$a_recorders" = "001-ffmpeg.exe.log " ] || fail "expected one recorder started by A: $a_recorders"
[ "$b_recorders" = "001-ffmpeg.exe.log " ] || fail "expected one recorder started by B: $b_recorders"
files=$(find "$FOLDER" -maxdepth 1 -name '*.mp4' -printf '%f\n' | sort | tr '\n' ' ')
[ "$files" = "a.mp4 b.mp4 " ] || fail "expected a.mp4 and b.mp4 in the folder, found: $files"
expect_playable "$FOLDER/b.mp4" 3 7
expect_playable "$FOLDER/a.mp4" 17 23
e2e_pass
