#!/usr/bin/env bash
# A pull URL that nobody serves: the recorder gives up at once, the watchdog's alert comes, and
# the recorder's own reason ("Connection refused") follows it in the log, from the report the
# recorder kept under logs/ without any change to its command line.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# A loopback port that nothing listens on: bind one, note it, let it go.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
driver_start "tab 1
click 单选框rtmp
set 编辑框_推流地址 rtmp://127.0.0.1:$port/lumo/none
click 按钮_开始录制
wait-log 30 ffmpeg报告：
print log
print commands"
driver_finish 30

log=$(printed log)
expect_contains log "$log" "！！！录制停止，视频源错误或窗口被关闭，请检查\\r\\nffmpeg报告："
expect_contains log "$log" "Connection refused"
expect_not_contains commands "$(printed command)" "FFREPORT"
reports=("$FOLDER"/logs/ffmpeg-*.log)
[ -f "${reports[0]}" ] || fail "no report in $FOLDER/logs"
grep -q "Connection refused" "${reports[0]}" || fail "the report does not give the reason"
note "the log ends: ${log##*\\r\\n}"
e2e_pass
