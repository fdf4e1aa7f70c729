#!/usr/bin/env bash
# The main window and the windows it holds on a virtual X display without a
# window manager, at two screen sizes: the Qt tests of that named by the
# filter, run on the X platform instead of drawing into memory. Skipped
# (77) when xvfb-run is missing.
set -u
tests=$1
filter=$2
command -v xvfb-run >/dev/null 2>&1 || exit 77
for screen in 1366x768 1024x768; do
  echo "screen $screen, no window manager"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${screen}x24" "$tests" --gtest_filter="$filter" || exit 1
done
