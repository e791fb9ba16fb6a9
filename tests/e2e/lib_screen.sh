# Shared by the end-to-end tests that look at the screen: an Xvfb of the test's own, the
# previewer and its window, and the checks of a preview run. Sourced by lib.sh.

# ---- the screen and the preview -------------------------------------------------------------

# Starts an Xvfb of the test's own on a free display number, reachable only through its local
# socket, and points DISPLAY at it; SDL (ffplay) draws there and plays its sound nowhere.
xvfb_start() {
  command -v Xvfb >/dev/null || fail "Xvfb is missing: run scripts/install-deps"
  command -v xwininfo >/dev/null || fail "xwininfo is missing: run scripts/install-deps"
  local i number=""
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 \
    3>"$WORK/xvfb.display" </dev/null >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  XVFB_STARTED=$(proc_start_time "$XVFB_PID") || XVFB_STARTED=gone
  # The server writes its display number, with a line break, once it takes connections.
  for ((i = 0; i < 200; i++)); do
    if read -r number <"$WORK/xvfb.display" 2>/dev/null && [[ "$number" =~ ^[0-9]+$ ]]; then
      export DISPLAY=":$number" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
      note "Xvfb $XVFB_PID on $DISPLAY"
      return 0
    fi
    proc_alive "$XVFB_PID" "$XVFB_STARTED" || fail "Xvfb ended: $(tail -5 "$WORK/xvfb.log")"
    sleep 0.1
  done
  fail "Xvfb reported no display within 20 s"
}

# Starts a PulseAudio daemon of the test's own, reachable only through a socket in WORK, with one
# null sink "tone" (described "Tone": its monitor is "Monitor of Tone"), and plays a 440 Hz tone
# into that sink; PULSE_SERVER points every later program (pactl, the recorder) at it.
pulse_start() {
  command -v pulseaudio >/dev/null || fail "pulseaudio is missing: run scripts/install-deps"
  command -v pactl >/dev/null || fail "pactl is missing: run scripts/install-deps"
  local i socket=$WORK/pulse/native
  mkdir -p -m 700 "$WORK/pulse" "$WORK/pulse-home"
  # Its cookie, state and runtime files stay in WORK too.
  HOME=$WORK/pulse-home XDG_RUNTIME_DIR=$WORK/pulse PULSE_RUNTIME_PATH=$WORK/pulse \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$socket" \
    --load="module-null-sink sink_name=tone sink_properties=device.description=Tone" \
    --log-target=stderr </dev/null >"$WORK/pulse.log" 2>&1 &
  PULSE_PID=$!
  PULSE_STARTED=$(proc_start_time "$PULSE_PID") || PULSE_STARTED=gone
  export PULSE_SERVER=unix:$socket
  for ((i = 0; i < 200; i++)); do
    pactl info >/dev/null 2>&1 && break
    proc_alive "$PULSE_PID" "$PULSE_STARTED" || fail "pulseaudio ended: $(tail -5 "$WORK/pulse.log")"
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || fail "pulseaudio took no connection within 20 s"
  ffmpeg -nostdin -loglevel error -re -f lavfi -i sine=frequency=440:sample_rate=44100 \
    -f pulse -device tone tone </dev/null >"$WORK/tone.log" 2>&1 &
  TONE_PID=$!
  TONE_STARTED=$(proc_start_time "$TONE_PID") || TONE_STARTED=gone
  note "pulseaudio $PULSE_PID on $PULSE_SERVER, tone $TONE_PID"
}

# The index of the item NAME (without quotes or backslashes) in the printed list of the combo
# box BOX; fails when it is not there.
item_index() {
  local box=$1 name=$2 items index=0 rest
  items=$(printed "$box")
  rest=${items#*items=[}
  while [[ "$rest" == '"'* ]]; do
    [[ "$rest" == "\"$name\":"* ]] && { echo "$index"; return 0; }
    rest=${rest#*\":}
    rest=${rest#*[0-9]}
    rest=${rest#*,}
    index=$((index + 1))
  done
  fail "no item \"$name\" in $box: $items"
}

# True when the X server has a window (mapped or not) titled exactly TITLE.
x_window_titled() {
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\":"
}

# Waits up to 20 s for the driver's previewer (a child named ffplay.exe): PREVIEWER_PID,
# PREVIEWER_STARTED. Then watches for its window titled 预览 until it comes, the previewer ends or
# 40 s have passed: PREVIEW_WINDOW_AFTER is the previewer's age when that window was seen (a look
# takes a few hundredths of a second, so it is that much late at most), empty when it never came.
previewer_watch() {
  local i pid comm age
  for ((i = 0; i < 400; i++)); do
    for pid in $(proc_children "$DRIVER_PID"); do
      comm=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
      [ "$comm" = ffplay.exe ] || continue
      PREVIEWER_PID=$pid
      PREVIEWER_STARTED=$(proc_start_time "$pid") || continue
      break 2
    done
    proc_alive "$DRIVER_PID" "$DRIVER_STARTED" || fail "the driver ended before a previewer started"
    sleep 0.05
  done
  [ -n "$PREVIEWER_STARTED" ] || fail "no previewer started within 20 s"
  note "previewer $PREVIEWER_PID, found $(proc_age "$PREVIEWER_PID") s after its start"
  for ((i = 0; i < 800; i++)); do
    if x_window_titled 预览; then
      age=$(proc_age "$PREVIEWER_PID") || break
      PREVIEW_WINDOW_AFTER=$age
      note "the window 预览 came $PREVIEW_WINDOW_AFTER s after the previewer's start"
      return 0
    fi
    proc_alive "$PREVIEWER_PID" "$PREVIEWER_STARTED" || break
    sleep 0.05
  done
  note "the window 预览 did not come"
}

previewer_alive() { proc_alive "$PREVIEWER_PID" "$PREVIEWER_STARTED"; }

# The script lines that list the windows; each listing ends with the SearchTitle line, which
# windows_listing counts.
WINDOWS_LINES=$'print windows\nprint SearchTitle'

# The lines of the Nth window listing (1-based), `window: "TITLE" [left,top,width,height]` each.
windows_listing() {
  local n=$1 line count=1
  while IFS= read -r line; do
    if [[ "$line" == "SearchTitle: "* ]]; then
      count=$((count + 1))
    elif [ "$count" -eq "$n" ] && [[ "$line" == 'window: "'* ]]; then
      printf '%s\n' "$line"
    fi
  done <"$OUT"
}

# The main window's rectangle as the first `print window` gave it: left,top,width,height.
main_window_rect() {
  local line
  line=$(grep -m1 -E '^window: -?[0-9]+,' "$OUT") || fail "the main window's rectangle was not printed"
  printf '%s' "${line#window: }"
}

# The driver's script for a preview of the stream: open it, list the windows at once and once the
# video window has come (however long a busy machine makes ffplay take) and the preview watchdog
# has ticked since (its tick places a window that came late), close it, list them again once its
# windows have gone.
preview_script() {
  printf '%s\n' "$(pull_source_lines)" "print window" "click 选择框2预览" "$WINDOWS_LINES" \
    "print 选择框2预览" "print 时钟2ffplay" "wait-window 40 预览" "wait 1.2" "$WINDOWS_LINES" \
    "print processes" \
    "print 选择框2预览" "print 时钟2ffplay" "click 选择框2预览" "wait-gone 40 ffplay.exe" \
    "wait-gone 40 预览" "$WINDOWS_LINES" \
    "print processes" "print 选择框2预览" "print 时钟2ffplay" "print log" "print caption" \
    "print log-colour"
}

# expect_preview_run STRICT: the checks of a preview_script run. The window 预览 must sit flush
# against the main window's right edge, top-aligned and of its size, whenever it was there when the
# tool looked for it, two seconds after the start; with STRICT=1 it must have been there. When it
# came later, the tool placed the previewer's console window instead, which has no X window here,
# and the watchdog's first tick after the window came placed it. Either way it sits there while
# the preview runs.
expect_preview_run() {
  local strict=$1 main left top width height flush listing preview log early=0
  main=$(main_window_rect)
  IFS=, read -r left top width height <<<"$main"
  flush="$((left + width)),$top,$width,$height"
  note "main window $main; flush against its right edge: $flush"
  if [ -n "$PREVIEW_WINDOW_AFTER" ]; then
    awk -v a="$PREVIEW_WINDOW_AFTER" 'BEGIN { exit !(a < 1.8) }' && early=1
  fi

  listing=$(windows_listing 1)
  note "windows after opening: $(tr '\n' ';' <<<"$listing")"
  expect_contains "windows after opening" "$listing" 'ffplay.exe"'
  preview=$(grep -F 'window: "预览"' <<<"$listing" || true)
  if [ "$preview" = "window: \"预览\" $flush" ]; then
    note "the window 预览 was placed flush against the main window"
  elif [ "$strict" = 1 ]; then
    fail "the window 预览 was not placed at $flush (came after ${PREVIEW_WINDOW_AFTER:-never} s): «$preview»"
  elif [ "$early" = 1 ]; then
    fail "the window 预览 was there ${PREVIEW_WINDOW_AFTER} s after the start but not placed at $flush: «$preview»"
  else
    note "the window 预览 came after the tool's search (${PREVIEW_WINDOW_AFTER:-never} s after the start):" \
      "the console window got the placement, and the watchdog is to place the video window"
  fi
  expect_contains "preview box after opening" "$(printed_nth 选择框2预览 1)" "checked=1"
  expect_contains "preview watchdog after opening" "$(printed_nth 时钟2ffplay 1)" "period=1000"

  listing=$(windows_listing 2)
  note "windows while previewing: $(tr '\n' ';' <<<"$listing")"
  expect_contains "windows while previewing" "$listing" 'ffplay.exe"'
  expect_contains "windows while previewing" "$listing" "window: \"预览\" $flush"
  expect_contains "processes while previewing" "$(grep '^process: ' "$OUT")" \
    "process: $PREVIEWER_PID \"ffplay.exe\""
  expect_contains "preview box while previewing" "$(printed_nth 选择框2预览 2)" "checked=1"
  expect_contains "preview watchdog while previewing" "$(printed_nth 时钟2ffplay 2)" "period=1000"

  listing=$(windows_listing 3)
  expect_not_contains "windows after closing" "$listing" "ffplay.exe"
  expect_not_contains "windows after closing" "$listing" "预览"
  [ "$(grep -c '^process: .*"ffplay.exe"' "$OUT")" = 1 ] || fail "a previewer outlived the closing"
  previewer_alive && fail "the previewer $PREVIEWER_PID still runs"
  expect_contains "preview box after closing" "$(printed_nth 选择框2预览 3)" "checked=0"
  expect_contains "preview watchdog after closing" "$(printed_nth 时钟2ffplay 3)" "period=0"

  log=$(printed log)
  expect_contains log "$log" "预览拉流视频源：$STREAM_URL"
  expect_contains log "$log" "ffplay.exe  -y 350  -window_title \\\"预览\\\" -fflags nobuffer  $STREAM_URL"
  expect_contains log "$log" "\\r\\n关闭预览窗口"
  expect_not_contains log "$log" "！！！视频源错误"
  expect_contains caption "$(printed caption)" '"Tavonik"'
  expect_contains log-colour "$(printed log-colour)" "255,255,255"
}
