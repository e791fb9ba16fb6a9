#!/usr/bin/env bash
# The pull source with de-interlacing ticked: yadif needs decoded pictures, so the recorder encodes
# the video again with libx264 (yuv420p) while the sound is copied, at the window's frame rate.
# Stop finishes a playable MP4 whose video is the encoder's own (High profile, where the stream's
# copy would be Constrained Baseline) at 25 frames a second.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start

driver_start "$(pull_source_lines)
tab 2
click 选择框反交错
print 选择框反交错
click 按钮_开始录制
$STATE_LINES
print SourceArgs
print DeinterlaceArg
wait 6
click 按钮_停止录制
$STATE_LINES
wait 3
print log
print commands"

recorder_wait_start
recorder_wait_gone 25
driver_finish 30

expect_contains "de-interlace box" "$(printed 选择框反交错)" "checked=1"
expect_state 1 recording
expect_state 2 idle
expect_contains SourceArgs "$(printed SourceArgs)" \
  "\" -rw_timeout 5000000 -i $STREAM_URL -vcodec libx264 -pix_fmt yuv420p -acodec copy \""
expect_contains DeinterlaceArg "$(printed DeinterlaceArg)" '" -vf yadif=mode=0:parity=-1:deint=0 "'
expect_contains "recorder's arguments" "$RECORDER_CMDLINE" \
  "-i $STREAM_URL -vcodec libx264 -pix_fmt yuv420p -acodec copy -r 25 "
expect_contains "recorder's arguments" "$RECORDER_CMDLINE" " -vf yadif=mode=0:parity=-1:deint=0 "
expect_not_contains "recorder's arguments" "$RECORDER_CMDLINE" "-c copy"
[ "$(grep -c '^command: ' "$OUT")" = 1 ] || fail "expected one started command: $(grep '^command: ' "$OUT")"
log=$(printed log)
expect_contains log "$log" "-vcodec libx264 -pix_fmt yuv420p -acodec copy -r 25 -b:v 3000k -bufsize 3000k -vf yadif=mode=0:parity=-1:deint=0 "
expect_contains log "$log" "\\r\\n录制结束，关闭后台程序"
expect_not_contains log "$log" "！！！录制停止"
recorder_said_sigint || fail "the recorder did not end on SIGINT"

name=$(logged_output_name)
file=$FOLDER/$name
expect_playable "$file" 3 8.5
video=$(ffprobe -v error -select_streams v:0 -show_entries stream=profile,r_frame_rate,avg_frame_rate \
  -of default=nw=1 "$file")
note "video: $(tr '\n' ' ' <<<"$video")"
expect_contains "video profile" "$video" "profile=High"
expect_contains "video frame rate" "$video" "r_frame_rate=25/1"
rate=$(sed -n 's/^avg_frame_rate=//p' <<<"$video")
awk -v r="$rate" 'BEGIN { split(r, p, "/"); exit !(p[2] > 0 && p[1] / p[2] > 24.9 && p[1] / p[2] < 25.1) }' ||
  fail "the video's average frame rate is $rate, expected 25"
e2e_pass
