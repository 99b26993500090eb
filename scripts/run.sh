#!/usr/bin/env bash
# Installs what is missing, builds the two programs (the window and lumvex-search; the test command
# builds the rest), and starts the Lumvex window. On a machine without a display
# it says so, starts the window on a virtual X server (Xvfb) instead, saves a screenshot of it,
# prints where the screenshot is, and ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
cmake -S "$root" -B build -G Ninja >/dev/null
# The window's screenshot helper too: without a display it shows that the window started.
cmake --build build --parallel "$(nproc)" --target lumvex lumvex-search lumvex-screenshot

program=build/app/lumvex
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

shot="$root/build/lumvex-window.png"
echo "No display (\$DISPLAY is not set): starting Lumvex on a virtual X server (Xvfb) instead."
rm -f "$shot"
# Inside xvfb-run: start the window, wait until it shows, photograph it, then close the program.
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -u
  unset QT_QPA_PLATFORM
  "$1" &
  pid=$!
  status=0
  "$2" "$3" 20 || status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit "$status"
' run "$program" build/app/lumvex-screenshot "$shot" || {
  echo "The window did not appear on the virtual X server." >&2
  exit 1
}
echo "The window started; screenshot saved to: $shot"
