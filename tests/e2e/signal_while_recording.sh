#!/usr/bin/env bash
# A signal while recording ends the tool as closing its window does: the recorder gets its one
# SIGINT and finishes a playable file, last.ini is saved, and the driver exits with 128 + the
# signal's number. SIGTERM and SIGHUP go to the driver, SIGINT to its whole process group as a
# Ctrl+C at a terminal does; each is sent twice, the second time while the tool shuts down.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
stream_start

# signal, whom it goes to (pid or group), the exit status
cases=(
  "TERM pid 143"
  "INT group 130"
  "HUP pid 129"
)
for case in "${cases[@]}"; do
  read -r signal target status <<<"$case"
  note "---- SIG$signal to the driver's $target ----"
  rm -f "$FOLDER/last.ini" "$FOLDER"/*.mp4 "$WORK"/children/*
  OUT=$WORK/driver-$signal.out
  # Job control gives the driver a process group of its own, with SIGINT not ignored, as a
  # command started at a terminal has.
  set -m
  driver_start "$(pull_source_lines)
click 按钮_开始录制
print log
wait 120"
  set +m
  recorder_wait_start
  sleep 4
  recorder_alive || fail "the recorder ended before the signal"
  who=$DRIVER_PID
  [ "$target" = group ] && who=-$DRIVER_PID
  kill -s "$signal" -- "$who"
  sleep 0.3
  kill -s "$signal" -- "$who" 2>/dev/null || true
  proc_wait_gone "$DRIVER_PID" "$DRIVER_STARTED" 30 || fail "the driver did not end within 30 s"
  code=0
  wait "$DRIVER_PID" || code=$?
  DRIVER_PID=""
  [ "$code" = "$status" ] || fail "SIG$signal: the driver exited with $code, expected $status"
  [ ! -s "$WORK/driver.err" ] || fail "the driver wrote errors"
  recorder_wait_gone 15
  recorder_said_sigint || fail "the recorder did not end on SIGINT"
  [ -s "$FOLDER/last.ini" ] || fail "SIG$signal: shut-down saved no last.ini"
  grep -qF "=$STREAM_URL" "$FOLDER/last.ini" || fail "SIG$signal: last.ini lacks the pull URL"
  expect_playable "$FOLDER/$(logged_output_name)" 3 10
done
e2e_pass
