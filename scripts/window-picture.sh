#!/usr/bin/env bash
# Makes the README's picture of the window, docs/window.png: the window from BUILD (default build,
# as scripts/run.sh leaves it) on a virtual X server, after a search of two small GBK files for
# 王秀英, photographed by the project's screenshot helper. The run's result file and the text
# editor it would open stay in a temporary folder.
#   scripts/window-picture.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
"$root/scripts/deps.sh" xdotool libc-bin

# A short folder: the log's last line names the result file in it.
work=$(mktemp -d /tmp/lv.XXXX)
trap 'rm -rf "$work"' EXIT
# A copy of the program, so that its result folder is made beside the copy.
cp "$build/app/lumvex" "$work/lumvex"
# shellcheck source=scripts/picture-records.sh
source "$root/scripts/picture-records.sh"
picture_records "$work/records"
picture_quiet_openers "$work/bin"

LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 PATH="$work/bin:$PATH" HOME="$work" \
  xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  set -eu
  unset QT_QPA_PLATFORM
  "$1/lumvex" "$1/records/2月.csv" "$1/records/10月.csv" &
  pid=$!
  for i in $(seq 100); do
    window=$(xdotool search --name "Lumvex V" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The keyword field, then the keyword and Enter.
  xdotool mousemove $((X + 90)) $((Y + 88)) click 1
  sleep 0.3
  xdotool type --delay 80 "王秀英"
  xdotool key Return
  sleep 2
  "$2" "$3" 20
  kill "$pid"
' picture "$work" "$build/app/lumvex-screenshot" "$root/docs/window.png"
echo "Picture of the window: $root/docs/window.png"
