#!/usr/bin/env bash
# Recording what a Linux system names itself: on an Xvfb and a PulseAudio daemon of the test's
# own, start-up lists the screen and the null sink's monitor; the screen and the monitor, chosen
# in the device source, are recorded for about six seconds through x11grab and pulse, with the
# window's libx264/AAC options. The file has the screen's size, the tone is heard in it, and it
# decodes without an error. The preview of the screen opens an ffplay that shows it.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
xvfb_start
pulse_start

driver_start $'print 组合框1视频设备\nprint 组合框2音频设备\nprint 单选框设备'
driver_finish 60
expect_contains "the device source's caption" "$(printed 单选框设备)" 'text="采集设备"'
screen=$(item_index 组合框1视频设备 "屏幕 1 (1920×1080)")
monitor=$(item_index 组合框2音频设备 "Monitor of Tone")
log=$(printed log)

driver_start "$(printf '%s\n' 'tab 1' 'click 单选框设备' "select 组合框1视频设备 $screen" \
  "select 组合框2音频设备 $monitor" 'click 按钮_开始录制' 'wait 6' 'click 按钮_停止录制' \
  'wait-gone 20 ffmpeg.exe' 'print log' 'print commands')"
driver_finish 90
expect_contains "the recorder's inputs" "$(cat "$OUT")" \
  "-f x11grab -video_size 1920x1080 -framerate 25 -i $DISPLAY.0+0,0 -f pulse -i tone.monitor -vcodec libx264"
shopt -s nullglob
files=("$FOLDER"/*.mp4)
[ ${#files[@]} -eq 1 ] || fail "expected one recording, found ${#files[@]}"
file=${files[0]}
expect_playable "$file" 3 12
size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$file")
[ "$size" = 1920x1080 ] || fail "the video is $size, not the screen's 1920x1080"
# A silent recording sits near -91 dB; the tone at full scale is far above -40 dB.
level=$(ffmpeg -nostdin -i "$file" -map 0:a -af volumedetect -f null - 2>&1 |
  sed -n 's/.*mean_volume: \(-\?[0-9.]*\) dB.*/\1/p')
note "the sound's mean level: $level dB"
awk -v l="$level" 'BEGIN { exit !(l != "" && l > -40) }' || fail "the tone is not heard: $level dB"

# The preview of the screen: an ffplay reading the same input shows a window titled 预览.
driver_start "$(printf '%s\n' 'tab 1' 'click 单选框设备' "select 组合框1视频设备 $screen" \
  'click 选择框2预览' 'wait-window 40 预览' 'print windows' 'print commands' 'click 选择框2预览' \
  'wait-gone 20 预览')"
previewer_watch
driver_finish 90
[ -n "$PREVIEW_WINDOW_AFTER" ] || fail "the preview's window never came"
expect_contains "the previewer's input" "$(cat "$OUT")" \
  "-f x11grab -video_size 1920x1080 -framerate 25 -i $DISPLAY.0+0,0"
e2e_pass
