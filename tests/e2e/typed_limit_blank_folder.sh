#!/usr/bin/env bash
# Minutes typed after ticking the duration box, and an output path in a folder with a blank: the
# recorder gets -t 6 and the path as one quoted argument, ends by itself after six seconds, and
# the file in that folder lasts about six seconds.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start
mkdir -p "$FOLDER/my videos"

driver_start "$(pull_source_lines)
set 编辑框_视频路径 my videos\\\\clip one.mp4
tab 2
click 选择框1录制时长
type 编辑框录制时长 \\b\\b0.1
print 编辑框录制时长
click 按钮_开始录制
$STATE_LINES
wait 14
$STATE_LINES
print DurationArg
print log"

recorder_wait_start
recorder_wait_gone 20
driver_finish 30

expect_contains minutes "$(printed 编辑框录制时长)" 'text="0.1"'
expect_contains DurationArg "$(printed DurationArg)" '" -t 6"'
expect_state 1 recording
expect_state 2 idle
expect_contains log "$(printed log)" ' -c copy -r 25 -b:v 3000k -bufsize 3000k -t 6 \"my videos\\clip one.mp4\"'
expect_playable "$FOLDER/my videos/clip one.mp4" 5 7
e2e_pass
