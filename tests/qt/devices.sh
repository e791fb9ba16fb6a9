#!/usr/bin/env bash
# The window's device recording (DevicesTest in morvane_qt_tests) on an Xvfb of 1920x1080 and a
# PulseAudio daemon of the test's own, whose null sink "Tone" plays a tone:
#
#   bash tests/qt/devices.sh MORVANE_QT_TESTS WORK
source "$(dirname "$0")/../e2e/lib.sh"
e2e_begin "$@"
xvfb_start
pulse_start
"$DRIVER" --gtest_filter='DevicesTest.*' || fail "the window's device recording failed"
e2e_pass
