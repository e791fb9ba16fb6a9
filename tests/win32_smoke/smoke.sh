#!/usr/bin/env bash
# End-to-end smoke test of morvane.exe under Xvfb and Wine.
#
#   smoke.sh WINE_TEST STATE MORVANE_EXE DRIVER_EXE WORK FFMPEG_CACHE STREAM_SERVER FFMPEG_PACKAGE
#            FAKE_PREVIEWER
#
# WINE_TEST and STATE are the Wine session of the "wine" test fixture (tests/win32/wine-test).
# The tool runs in WORK/app beside a Windows ffmpeg.exe of its own architecture (the npm package
# FFMPEG_PACKAGE, @ffmpeg-installer/win32-x64 or win32-ia32, fetched once into FFMPEG_CACHE) and
# without ffplay.exe. The driver reads and works its controls; STREAM_SERVER serves the loopback
# test stream it records.
#
# What it checks:
# - the window comes up with the caption "Morvane", its left edge at 50, and the run log ends in
#   the missing-previewer line; Record is enabled and the preview check box is not;
# - the pull-stream source shows its controls and hides the device lists; the path box appends
#   ".mp4" to what is typed, and a name typed key by key keeps its order, the caret in front of
#   the ".mp4"; a name with a blank reaches the recorder in quotes;
# - Record starts ffmpeg.exe in a console window titled with "ffmpeg.exe", disables Record and
#   enables Stop;
# - when the test stream goes quiet (its publisher stops, the server stays), the recorder ends by
#   itself on its read time-out, the stream-break delay; the watchdog's alert is in the log and
#   the caption, the window is idle again, and the MP4 has its H.264 video and AAC audio
#   (ffprobe). This ffmpeg build (4.1) under Wine gives up only after about twice the time-out
#   (measured: 10.3 s for 5 s), so the bound here is three times the delay and five seconds.
#   A server that closes the connection ends it at once.
# - Stop, the duration limit, and closing the window while a recording runs each leave a
#   finished MP4: ffprobe reads its duration (the time recorded, the limit) and every frame of it
#   decodes without an error. Stop and shut-down close the recorder's console window, whose
#   programs get Ctrl+C, on which ffmpeg finishes its file.
# - Closing the window runs shut-down, which writes last.ini with the pull URL.
# - Every recorder start keeps the recorder's warnings and errors in a report under logs/.
# - Crash-safe recording writes "NAME.录制中.mp4" and, after Stop, a normal NAME.mp4 with its index
#   in front; after the recorder and the tool are killed, the next start finishes the leftover.
#   The low-disk guard stops a recording on a small tmpfs (Z:) and its file is finished.
# - Two copies in one folder: the second opens 40 px right of and below the first and says in
#   its log that another copy runs there; each Stop ends only the recorder its own window started,
#   closing the second copy leaves the first one recording, and both files are finished MP4s.
# - A preview whose video window comes late (FAKE_PREVIEWER as ffplay.exe, in a folder of its
#   own, shows it three seconds after its start, after the opening's search): the preview
#   watchdog places it flush against the main window's right edge when it comes. Recording from
#   a refused address there: the alert is followed by the recorder's own reason.
# A screenshot of the input and output page is left in WORK/input-output.png.
set -euo pipefail

[ $# -eq 9 ] || {
  echo "usage: smoke.sh WINE_TEST STATE EXE DRIVER WORK FFMPEG_CACHE STREAM_SERVER FFMPEG_PACKAGE" \
    "FAKE_PREVIEWER" >&2
  exit 2
}
wine_test=$1 state=$2 exe=$3 driver=$4 work=$5 cache=$6 stream_server=$7 ffmpeg_package=$8
fake_previewer=$9
readonly break_delay=5

fail() {
  echo "FAIL: $*"
  exit 1
}
pass() { echo "ok: $*"; }
expect() {
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
  pass "$1"
}
drive() { bash "$wine_test" run "$state" "$driver" "$@"; }

[ -s "$state/display" ] || fail "no Wine session in $state (the wine fixture sets it up)"
command -v npm >/dev/null || fail "npm is not installed (scripts/install-deps)"

# The Windows ffmpeg.exe, once per build tree.
if [ ! -s "$cache/ffmpeg.exe" ]; then
  rm -rf "$cache"
  mkdir -p "$cache/pack"
  (cd "$cache/pack" && npm pack --silent "$ffmpeg_package" >/dev/null)
  tar -xzf "$cache"/pack/*.tgz -C "$cache/pack"
  mv "$cache/pack/package/ffmpeg.exe" "$cache/ffmpeg.exe"
  rm -rf "$cache/pack"
fi

rm -rf "$work"
mkdir -p "$work/app"
cp "$exe" "$work/app/morvane.exe"
cp "$cache/ffmpeg.exe" "$work/app/ffmpeg.exe"

# Without a window manager Wine leaves window frames to the X server; this has it draw them
# itself, so that the screenshot shows the caption.
bash "$wine_test" run "$state" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ \
  /d N /f >/dev/null
# The window is drawn with the fonts the machine has: where SimSun (宋体) and SimHei (黑体) are
# missing, the program picks the installed CJK face closest to SimSun's metrics itself.

tool=""
second=""
STREAM_DIR=""
mounted=""
cleanup() {
  local status=$?
  if [ -n "$second" ] && kill -0 "$second" 2>/dev/null; then
    drive left=90 close >/dev/null 2>&1 || true
    for _ in $(seq 50); do
      kill -0 "$second" 2>/dev/null || break
      sleep 0.2
    done
    kill $(pgrep -P "$second") "$second" 2>/dev/null || true
  fi
  if [ -n "$tool" ] && kill -0 "$tool" 2>/dev/null; then
    drive close >/dev/null 2>&1 || true
    for _ in $(seq 50); do
      kill -0 "$tool" 2>/dev/null || break
      sleep 0.2
    done
    if kill -0 "$tool" 2>/dev/null; then
      # The runner's own children (the tool), then the runner.
      kill $(pgrep -P "$tool") "$tool" 2>/dev/null || true
    fi
  fi
  if [ -n "$STREAM_DIR" ]; then "$stream_server" stop "$STREAM_DIR" || true; fi
  if [ -n "$mounted" ]; then umount "$mounted" || true; fi
  if [ "$status" -ne 0 ] && [ -f "$work/morvane.log" ]; then
    echo "--- morvane.exe output ---"
    cat "$work/morvane.log"
  fi
  exit "$status"
}
trap cleanup EXIT

# Starts the loopback test stream: STREAM_URL, STREAM_DIR, PUBLISHER_PID.
start_stream() {
  local lines
  lines=$("$stream_server") || fail "the test stream did not start"
  eval "$lines"
  [ -n "${STREAM_URL:-}" ] && [ -n "$STREAM_DIR" ] && [ -n "${PUBLISHER_PID:-}" ] ||
    fail "stream-server gave no stream"
}

# Waits until FILE holds more than BYTES bytes.
wait_for_file() {
  local file=$1 bytes=$2 seconds=$3 size
  for _ in $(seq $((seconds * 5))); do
    size=$(stat -c %s "$file" 2>/dev/null || echo 0)
    [ "$size" -gt "$bytes" ] && return 0
    sleep 0.2
  done
  fail "$file did not grow past $bytes bytes within $seconds s"
}

# Checks that FILE is a finished MP4 whose duration lies within MIN..MAX seconds and whose every
# frame decodes without an error.
expect_finished() {
  local what=$1 file=$2 min=$3 max=$4 duration errors
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file" 2>&1) ||
    fail "$what: ffprobe cannot read $file: $duration"
  awk -v d="$duration" -v lo="$min" -v hi="$max" 'BEGIN { exit !(d >= lo && d <= hi) }' ||
    fail "$what: duration $duration s, expected $min..$max s"
  errors=$(ffmpeg -nostdin -v error -i "$file" -f null - 2>&1) || fail "$what: decoding failed: $errors"
  [ -z "$errors" ] || fail "$what: decoding reported: $errors"
  pass "$what: finished MP4 of $duration s that decodes cleanly"
}

# The processes of this Wine session (its prefix) that run any of the named programs.
wine_processes() {
  local name pid
  for name in "$@"; do
    for pid in $(pgrep -x "$name"); do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$state/prefix" &&
        echo "$pid"
    done
  done
  return 0
}

# The MP4's top-level index (moov) and media (mdat) boxes, in the file's order.
index_order() {
  ffprobe -v trace "$1" 2>&1 | grep -o "type:'[a-z]*' parent:'root'" | grep -o "moov\|mdat" |
    tr '\n' ' '
}

# Waits until the recorder has written FILE, lets it record for SECONDS more, and sets
# RECORDED_FROM to the time (SECONDS of bash) it began writing.
record_for() {
  local file=$1 seconds=$2
  wait_for_file "$file" 0 60
  RECORDED_FROM=$SECONDS
  sleep "$seconds"
}

# Idle: Record enabled, Stop disabled.
expect_idle() {
  expect "$1: Record enabled" "$(drive enabled 按钮_开始录制)" 1
  expect "$1: Stop disabled" "$(drive enabled 按钮_停止录制)" 0
}

# ---- Start-up ----
bash "$wine_test" run "$state" "$work/app/morvane.exe" >"$work/morvane.log" 2>&1 &
tool=$!
drive wait-window 90 || fail "morvane.exe shows no window"
expect "caption" "$(drive caption)" "Morvane"
read -r left top width height <<<"$(drive rect)"
expect "left edge after start-up" "$left" 50
expect "outer size" "${width}x$height" 573x448
drive wait-text 编辑框1日志 "！！！ffplay.exe不存在，无法预览视频，请复制到程序旁边" 30 ||
  fail "no missing-previewer line in the log"
log=$(drive text 编辑框1日志)
case $log in
  "********运行日志*******"*) pass "log starts with its initial text" ;;
  *) fail "log does not start with its initial text: $log" ;;
esac
case $log in
  *"ffmpeg.exe不存在"*) fail "the log says ffmpeg.exe is missing: $log" ;;
esac
expect "log ends in the missing-previewer line" "${log##*$'\n'}" "！！！ffplay.exe不存在，无法预览视频，请复制到程序旁边"
expect "Record enabled with the recorder present" "$(drive enabled 按钮_开始录制)" 1
expect "preview disabled without ffplay.exe" "$(drive enabled 选择框2预览)" 0

# ---- The pull-stream source ----
start_stream
drive tab 1
drive click 单选框rtmp
expect "pull URL box shown" "$(drive visible 编辑框_推流地址)" 1
expect "delay box shown" "$(drive visible 编辑框_断流延时)" 1
expect "video device list hidden" "$(drive visible 组合框1视频设备)" 0
expect "stream-break delay" "$(drive text 编辑框_断流延时)" "$break_delay"
drive settext 编辑框_推流地址 "$STREAM_URL"
drive settext 编辑框_视频路径 "smoke1"
expect "path box completed by the tool" "$(drive text 编辑框_视频路径)" "smoke1.mp4"
expect "back-to-default label shown" "$(drive visible 标签1默认)" 1

# The input and output page, for the README (the driver's round trip lets the window paint).
read -r left top width height <<<"$(drive rect)"
sleep 1
ffmpeg -loglevel error -y -f x11grab -video_size "${width}x$height" \
  -i "$(cat "$state/display")+$left,$top" -frames:v 1 "$work/input-output.png"
pass "screenshot in $work/input-output.png"

# ---- Tab walks the page's controls in the window's control order ----
# Only the checked radio button is a stop; the preview box is disabled without ffplay.exe.
drive keyup 编辑框_视频路径 16
drive wait-focus 编辑框_视频路径 10 || fail "the path box did not take the focus"
for next in 单选框rtmp 编辑框_断流延时 编辑框_推流地址 按钮_开始录制 按钮2保存 按钮1导入 选择夹1 \
  按钮_保存到 编辑框_视频路径; do
  drive press-tab
  drive wait-focus "$next" 10 || fail "Tab did not move the focus on to $next"
done
pass "Tab walks the input and output page in control order"

# ---- Typing goes through the tool's own rules ----
drive tab 2
drive settext 编辑框录制时长 ""
drive type 编辑框录制时长 "1a.5分"
expect "decimal box keeps digits and the point" "$(drive text 编辑框录制时长)" "1.5"
drive settext 编辑框定时录制 "20300101080506"
drive keyup 编辑框定时录制 13
expect "Enter in the schedule box rewrites its time" "$(drive text 编辑框定时录制)" \
  "2030年1月1日8时5分6秒"
drive select 组合框选码率 1
expect "variable bitrate shows the maximum rate" "$(drive visible 组合框码率值2)" 1
expect "caption after the bitrate mode" "$(drive caption)" "3000k-4000k"
drive select 组合框选码率 0
expect "fixed bitrate hides the maximum rate" "$(drive visible 组合框码率值2)" 0

# ---- Record; the stream stops; the recorder ends by itself ----
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window titled with ffmpeg.exe"
pass "recorder console window"
expect "recording: Record disabled" "$(drive enabled 按钮_开始录制)" 0
expect "recording: Stop enabled" "$(drive enabled 按钮_停止录制)" 1
expect "caption after the start" "$(drive caption)" "Tavonik"
drive wait-text 编辑框1日志 "录制指令发出，ffmpeg.exe窗口将最小化，请勿关闭。" 5
wait_for_file "$work/app/smoke1.mp4" 100000 60

# The publisher stops; the server stays, so that the recorder only sees the stream go quiet.
kill "$PUBLISHER_PID"
stopped=$SECONDS
drive wait-no-title ffmpeg.exe $((3 * break_delay + 5)) ||
  fail "the recorder did not end on its read time-out"
pass "recorder ended $((SECONDS - stopped)) s after the stream stopped"
"$stream_server" stop "$STREAM_DIR"
STREAM_DIR=""
drive wait-text 编辑框1日志 "！！！录制停止，视频源错误或窗口被关闭，请检查" 5 ||
  fail "no watchdog alert in the log"
expect "caption after the alert" "$(drive caption)" "！！！录制停止，视频源错误或窗口被关闭，请检查"
expect_idle "after the alert"

# The recorder kept its warnings and errors in a report of its own, named in no command line.
reports=("$work"/app/logs/ffmpeg-*.log)
[ -f "${reports[0]}" ] || fail "no recorder report in $work/app/logs"
grep -q "^Command line:" "${reports[0]}" || fail "the recorder report has no command line"
pass "recorder report ${reports[0]##*/}"

streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/app/smoke1.mp4" |
  sort | tr '\n' ' ')
expect "recorded streams" "$streams" "aac h264 "
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/app/smoke1.mp4")
awk -v d="$duration" 'BEGIN { exit !(d >= 1) }' || fail "recording too short: $duration s"
pass "recording of $duration s"

# ---- Stop ----
start_stream
# The page of the source and the file: a control on another page takes no input.
url_before=$(drive text 编辑框_推流地址)
drive settext 编辑框_推流地址 "rtmp://127.0.0.1:1/elsewhere"
expect "a control of another page keeps its text" "$(drive text 编辑框_推流地址)" "$url_before"
drive tab 1
drive settext 编辑框_推流地址 "$STREAM_URL"
# A name typed key by key into the emptied box: ".mp4" comes after the first key and the caret
# stays in front of it; the blank in the name reaches the recorder inside quotes.
drive settext 编辑框_视频路径 ""
drive type 编辑框_视频路径 "smoke 2"
expect "name typed key by key" "$(drive text 编辑框_视频路径)" "smoke 2.mp4"
started=$SECONDS
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the second recording"
drive wait-text 编辑框1日志 '-bufsize 3000k "smoke 2.mp4"' 5 ||
  fail "the logged command does not quote the name with a blank"
record_for "$work/app/smoke 2.mp4" 6
drive click 按钮_停止录制
stopped=$SECONDS
drive wait-text 编辑框1日志 "录制结束，关闭后台程序" 5 || fail "no Stop entry in the log"
expect_idle "after Stop"
drive wait-no-title ffmpeg.exe 15 || fail "Stop left the recorder's console window"
drive wait-no-process ffmpeg.exe 15 || fail "Stop left ffmpeg.exe running"
pass "Stop closed the recorder"
# Recorded from its first bytes (less the whole seconds' rounding) until Stop; at most the time
# from Record to Stop and what the server sends at once when a player joins a running stream (its
# last key-frame group, a few seconds).
expect_finished "after Stop" "$work/app/smoke 2.mp4" $((stopped - RECORDED_FROM - 2)) \
  $((stopped - started + 4))

# ---- The desktop: a video device after the DirectShow devices, recorded through GDI ----
drive click 单选框设备
drive select-text 组合框1视频设备 桌面 || fail "no desktop among the video devices"
drive settext 编辑框_视频路径 "desktop"
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the desktop's recording"
drive wait-text 编辑框1日志 "-f gdigrab -framerate 25 -i desktop" 5 ||
  fail "the logged command does not record the desktop through GDI"
record_for "$work/app/desktop.mp4" 3
drive click 按钮_停止录制
drive wait-no-process ffmpeg.exe 15 || fail "Stop left the desktop's recorder running"
expect_finished "the desktop" "$work/app/desktop.mp4" 1 10
expect "the desktop's picture is the virtual screen's size" \
  "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x \
    "$work/app/desktop.mp4")" 1280x1024
drive click 单选框rtmp

# ---- The duration limit ----
# 0.1 minutes: the recorder is started with -t 6 and ends by itself.
drive tab 2
drive settext 编辑框录制时长 "0.1"
drive click 选择框1录制时长
expect "limit ticked" "$(drive checked 选择框1录制时长)" 1
drive tab 1
drive settext 编辑框_视频路径 "smoke3"
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the limited recording"
drive wait-no-title ffmpeg.exe 60 || fail "the recorder did not end at its duration limit"
drive wait-no-process ffmpeg.exe 15 || fail "ffmpeg.exe still runs after its limit"
# The log has an earlier alert already: this one is a new last line, with Record enabled again.
for _ in $(seq 50); do
  [ "$(drive enabled 按钮_开始录制)" = 1 ] && break
  sleep 0.2
done
log=$(drive text 编辑框1日志)
expect "log ends in the alert after the limit" "${log##*$'\n'}" "！！！录制停止，视频源错误或窗口被关闭，请检查"
expect_idle "after the limit"
expect_finished "at the duration limit" "$work/app/smoke3.mp4" 5.5 6.5
drive tab 2
drive click 选择框1录制时长
expect "limit unticked" "$(drive checked 选择框1录制时长)" 0
drive tab 1

# ---- Crash-safe recording: a fragmented file beside the final name, finished after Stop ----
drive tab 3
drive click 选择框_防崩溃录制
expect "crash-safe ticked" "$(drive checked 选择框_防崩溃录制)" 1
drive tab 1
drive settext 编辑框_视频路径 "smoke5"
started=$SECONDS
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the crash-safe recording"
record_for "$work/app/smoke5.录制中.mp4" 6
drive click 按钮_停止录制
stopped=$SECONDS
drive wait-text 编辑框1日志 "录制文件已整理完成：smoke5.mp4" 60 ||
  fail "the crash-safe recording was not finished: $(drive text 编辑框1日志)"
[ ! -e "$work/app/smoke5.录制中.mp4" ] || fail "the fragmented file stayed beside the finished one"
expect_finished "crash-safe after Stop" "$work/app/smoke5.mp4" $((stopped - RECORDED_FROM - 2)) \
  $((stopped - started + 4))
expect "crash-safe file's index in front of its media" "$(index_order "$work/app/smoke5.mp4")" \
  "moov mdat "

# ---- A crash while recording crash-safe: the next start finishes what it left ----
# The recorder and the tool are killed together (SIGKILL of their Wine processes); the fragmented
# file plays by itself, and the next start turns it into a normal MP4 and says so.
drive settext 编辑框_视频路径 "smoke6"
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the recording that crashes"
record_for "$work/app/smoke6.录制中.mp4" 6
victims=$(wine_processes ffmpeg.exe morvane.exe)
[ -n "$victims" ] || fail "no Wine processes of this session to kill"
kill -KILL $victims
killed=$SECONDS
wait "$tool" 2>/dev/null || true
tool=""
drive wait-no-process ffmpeg.exe 15 || fail "the killed recorder still runs"
left_over=$(ffprobe -v error -show_entries format=duration -of csv=p=0 \
  "$work/app/smoke6.录制中.mp4") || fail "the crash's fragmented leftover does not play"
pass "the crash left a fragmented file that plays $left_over s"
bash "$wine_test" run "$state" "$work/app/morvane.exe" >"$work/morvane.log" 2>&1 &
tool=$!
drive wait-window 90 || fail "morvane.exe shows no window after the crash"
drive wait-text 编辑框1日志 "录制文件已整理完成：smoke6.mp4" 60 ||
  fail "the leftover was not finished at the next start: $(drive text 编辑框1日志)"
case $(drive text 编辑框1日志) in
  *"发现上次未整理完的录制文件：smoke6.录制中.mp4"*) pass "the log names the leftover" ;;
  *) fail "the log does not name the leftover" ;;
esac
[ ! -e "$work/app/smoke6.录制中.mp4" ] || fail "the leftover stayed beside the finished file"
expect_finished "a crash's finished leftover" "$work/app/smoke6.mp4" $((killed - RECORDED_FROM - 2)) \
  "$(awk -v l="$left_over" 'BEGIN { print l + 2 }')"
expect "finished leftover's index in front of its media" "$(index_order "$work/app/smoke6.mp4")" \
  "moov mdat "
# The new start knows nothing of the killed one's settings: the pull source again.
drive tab 1
drive click 单选框rtmp
drive settext 编辑框_推流地址 "$STREAM_URL"
drive tab 3
expect "crash-safe off after the new start" "$(drive checked 选择框_防崩溃录制)" 0

# ---- The low-disk guard on a small file system of the test's own (a tmpfs; CI runs as root) ----
[ "$(id -u)" -eq 0 ] || fail "mounting the small file system needs root"
small=$work/small
mkdir -p "$small"
mount -t tmpfs -o size=48m tmpfs "$small" || fail "cannot mount a tmpfs at $small"
mounted=$small
floor=$(($(stat -f -c '%a*%S' "$small") / 1048576 - 3))
drive settext 编辑框_最低空间 "$floor"
drive tab 1
drive settext 编辑框_视频路径 "Z:${small//\//\\}\\guarded.mp4"
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the guarded recording"
drive wait-text 编辑框1日志 "MB，低于${floor}MB，已停止录制，文件已保存。" 90 ||
  fail "the guard did not stop the recording: $(drive text 编辑框1日志)"
expect_idle "after the guard's stop"
expect "caption after the guard's stop" "$(drive caption)" "！！！剩余空间不足，已停止录制"
drive wait-no-process ffmpeg.exe 15 || fail "the guard left ffmpeg.exe running"
expect_finished "stopped by the guard" "$small/guarded.mp4" 0.5 90
umount "$small" && mounted=""
drive tab 3
drive settext 编辑框_最低空间 500
drive tab 1

# ---- Closing the window while recording ----
drive settext 编辑框_视频路径 "smoke4"
started=$SECONDS
drive click 按钮_开始录制
drive wait-title ffmpeg.exe 30 || fail "no console window for the recording closed with the window"
record_for "$work/app/smoke4.mp4" 6
drive close
stopped=$SECONDS
drive wait-closed 30 || fail "the window did not close"
wait "$tool" || fail "morvane.exe ended with status $?"
tool=""
drive wait-no-title ffmpeg.exe 15 || fail "shut-down left the recorder's console window"
drive wait-no-process ffmpeg.exe 15 || fail "shut-down left ffmpeg.exe running"
expect_finished "after closing the window" "$work/app/smoke4.mp4" \
  $((stopped - RECORDED_FROM - 2)) $((stopped - started + 4))
"$stream_server" stop "$STREAM_DIR"
STREAM_DIR=""

# ---- What shut-down saved ----
[ -f "$work/app/last.ini" ] || fail "shut-down wrote no last.ini"
iconv -f GBK -t UTF-8 "$work/app/last.ini" | grep -q "^编辑框_推流地址=rtmp://127.0.0.1" ||
  fail "last.ini lacks the pull URL"
pass "shut-down saved last.ini"

# ---- Two copies in one folder: each window stops what it started ----
start_stream
bash "$wine_test" run "$state" "$work/app/morvane.exe" >"$work/morvane.log" 2>&1 &
tool=$!
drive left=50 wait-window 90 || fail "the first copy shows no window"
drive left=50 wait-text 编辑框1日志 "！！！ffplay.exe不存在" 30 || fail "the first copy did not start up"
bash "$wine_test" run "$state" "$work/app/morvane.exe" >"$work/morvane-second.log" 2>&1 &
second=$!
drive left=90 wait-window 90 || fail "the second copy shows no window 40 px beside the first"
drive left=90 wait-text 编辑框1日志 "本文件夹中已有另一个程序副本在运行" 30 ||
  fail "the second copy does not say that another copy runs in its folder"
case $(drive left=50 text 编辑框1日志) in
  *"另一个程序副本"*) fail "the first copy says another copy runs" ;;
esac
pass "the second copy opens beside the first and says so"
read -r _ top_a _ <<<"$(drive left=50 rect)"
read -r _ top_b _ <<<"$(drive left=90 rect)"
expect "the second copy's top" "$top_b" $((top_a + 40))

for copy in 50 90; do
  drive left=$copy tab 1
  drive left=$copy click 单选框rtmp
  drive left=$copy settext 编辑框_推流地址 "$STREAM_URL"
done
drive left=50 settext 编辑框_视频路径 "first"
drive left=90 settext 编辑框_视频路径 "second"
drive left=50 click 按钮_开始录制
drive wait-processes ffmpeg.exe 1 30 || fail "the first copy started no recorder"
wait_for_file "$work/app/first.mp4" 0 60
drive left=90 click 按钮_开始录制
drive wait-processes ffmpeg.exe 2 30 || fail "the second copy started no recorder"
record_for "$work/app/second.mp4" 4
drive left=90 click 按钮_停止录制
drive wait-processes ffmpeg.exe 1 15 || fail "Stop in the second copy did not end one recorder"
expect "second copy after its Stop: Record enabled" "$(drive left=90 enabled 按钮_开始录制)" 1
expect_finished "the second copy's recording" "$work/app/second.mp4" 2 12
size=$(stat -c %s "$work/app/first.mp4")
wait_for_file "$work/app/first.mp4" $((size + 50000)) 30
pass "the first copy's recorder runs on after Stop in the second"

drive left=90 close
drive left=90 wait-closed 30 || fail "the second copy did not close"
wait "$second" || fail "the second morvane.exe ended with status $?"
second=""
expect "recorders after closing the idle second copy" "$(drive processes ffmpeg.exe)" 1
expect "first copy still recording" "$(drive left=50 enabled 按钮_停止录制)" 1
size=$(stat -c %s "$work/app/first.mp4")
wait_for_file "$work/app/first.mp4" $((size + 50000)) 30
drive left=50 click 按钮_停止录制
drive wait-no-process ffmpeg.exe 15 || fail "Stop in the first copy left its recorder running"
expect_finished "the first copy's recording" "$work/app/first.mp4" 4 60
drive left=50 close
drive left=50 wait-closed 30 || fail "the first copy did not close"
wait "$tool" || fail "morvane.exe ended with status $?"
tool=""
"$stream_server" stop "$STREAM_DIR"
STREAM_DIR=""

# ---- A preview whose video window comes late is placed when it comes ----
mkdir -p "$work/preview"
cp "$exe" "$work/preview/morvane.exe"
cp "$cache/ffmpeg.exe" "$work/preview/ffmpeg.exe"
cp "$fake_previewer" "$work/preview/ffplay.exe"
bash "$wine_test" run "$state" "$work/preview/morvane.exe" >"$work/morvane.log" 2>&1 &
tool=$!
drive wait-window 90 || fail "morvane.exe shows no window beside the slow previewer"
drive wait-text 编辑框1日志 "总共发现" 30 || fail "the tool beside the slow previewer did not start up"
drive tab 1
drive click 单选框rtmp
drive settext 编辑框_推流地址 "rtmp://127.0.0.1:1/nothing"
drive click 选择框2预览
drive wait-title 预览 30 || fail "the slow previewer's window did not come"
read -r left top width height <<<"$(drive rect)"
place=$(drive wait-placed 预览 $((left + width)) "$top" "$width" "$height" 10) ||
  fail "the late preview window was not placed beside the main window: $place"
pass "the late preview window was placed beside the main window when it came"
drive click 选择框2预览
drive wait-no-title 预览 15 || fail "closing the preview left its window"
# Recording from that refused address: the watchdog's alert is followed by the recorder's reason.
drive click 按钮_开始录制
drive wait-text 编辑框1日志 "ffmpeg报告：" 60 || fail "no recorder's reason after the alert"
said=$(drive text 编辑框1日志)
said=${said##*ffmpeg报告：}
pass "the recorder's reason for the refused address: $said"
case $said in
  *127.0.0.1:1* | *[Rr]efused* | *10061*) ;;
  *) fail "the recorder's reason does not name the refused address: $said" ;;
esac
drive close
drive wait-closed 30 || fail "the window beside the slow previewer did not close"
wait "$tool" || fail "morvane.exe ended with status $?"
tool=""
