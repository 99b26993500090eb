#!/usr/bin/env bash
# Photographs both windows at 96 and 144 dots per inch into docs/window-dpi/: qt-96.png and
# qt-144.png, the Qt window from BUILD (default build) with Qt scaling it by 1 and 1.5;
# win32-96.png and win32-144.png, the Win32 window from WINDOWS-BUILD (default build-windows, made
# by scripts/build-windows.sh) under Wine with the screen's LogPixels at 96 and 144. Each window
# gets the two GBK exports of window-picture.sh, a list of two names pasted into the keyword field
# (the list button then counts them), 标注来源 and 保留表头 ticked, and a search; the picture
# shows it after the run. Every picture starts on a new X screen with the program's settings as on
# its first start (what one picture ticks the next would find ticked), and nothing is opened
# after the run.
#   scripts/window-dpi-pictures.sh [BUILD] [WINDOWS-BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/picture-records.sh
source "$root/scripts/picture-records.sh"

# Where a point of the 96-dpi client area lies at DPI, as the windows scale their layout.
at() { echo $((($1 * $2 + 48) / 96)); }

# Inside an X server: waits for the window, pastes the list, ticks the two boxes, searches and
# photographs the window into OUTPUT.
#   shoot DPI OUTPUT
shoot() {
  local dpi=$1 output=$2 window
  window=$(timeout 120 xdotool search --sync --name '^Lumvex V1\.0$' | head -n 1)
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT
  click() { xdotool mousemove $((X + $(at "$1" "$dpi"))) $((Y + $(at "$2" "$dpi"))) click 1; }
  # Two lines on the clipboard, as a column copied from a spreadsheet.
  printf '王秀英\r\n张伟\r\n' | xclip -selection clipboard -i
  click 94 88 # the keyword field
  sleep 0.5
  xdotool key ctrl+v
  sleep 0.5
  click 56 141 # 标注来源
  click 140 141 # 保留表头
  sleep 0.3
  click 340 88 # 搜索
  sleep 4
  # Away from the window: no control is drawn as hovered.
  xdotool mousemove 0 0
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$output.screen.png"
  # 256 colours: half the bytes, and no difference to see.
  convert "$output.screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -strip -colors 256 \
    "PNG8:$output"
  rm -f "$output.screen.png"
  echo "$output: ${WIDTH}x$HEIGHT at $dpi dpi"
}

# The Qt window, its settings in a home of its own.
#   qt WORK DPI OUTPUT
qt() {
  local work=$1 dpi=$2 output=$3
  local home=$work/home-$dpi
  mkdir -p "$home"
  unset QT_QPA_PLATFORM
  QT_SCALE_FACTOR=$(awk -v d="$dpi" 'BEGIN { print d / 96 }') HOME=$home PATH="$work/bin:$PATH" \
    "$work/lumvex" "$work/records/2月.csv" "$work/records/10月.csv" &
  local pid=$!
  shoot "$dpi" "$output"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The Win32 window under Wine; the screen's density is the user's LogPixels, read when Wine's
# server starts, and the program's settings (HKCU\Software\Lumvex) are removed first.
#   win32 WORK DPI OUTPUT
win32() {
  local work=$1 dpi=$2 output=$3
  export WINEPREFIX=$work/wine WINEDEBUG=-all
  # No Notepad over the window after the run.
  export WINEDLLOVERRIDES="mscoree,mshtml=;notepad.exe=d"
  wine reg delete 'HKCU\Software\Lumvex' /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wineserver -k 2>/dev/null || true
  wineserver --wait
  wine "$work/lumvex.exe" "$(winepath -w "$work/records/2月.csv")" \
    "$(winepath -w "$work/records/10月.csv")" &
  local pid=$!
  shoot "$dpi" "$output"
  kill "$pid"
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

if [[ ${1:-} == --inside ]]; then  # run by this script on an X server of its own
  shift
  "$@"
  exit
fi

build=$(realpath "${1:-$root/build}")
windows=$(realpath "${2:-$root/build-windows}")
"$root/scripts/deps.sh" xdotool xclip imagemagick libc-bin wine wine64 fonts-wine fonts-noto-cjk
"$root/scripts/chinese-locale.sh"
out=$root/docs/window-dpi
mkdir -p "$out"

# A short folder: the log names the result file in it.
work=$(mktemp -d /tmp/lv.XXXX)
trap 'WINEPREFIX=$work/wine wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# Copies of the programs, so that their result folders are made beside them.
cp "$build/app/lumvex" "$work/lumvex"
cp "$windows/bin/lumvex.exe" "$work/lumvex.exe"
picture_records "$work/records"
picture_quiet_openers "$work/bin"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
WINEPREFIX=$work/wine wineserver --wait

for front in qt win32; do
  for dpi in 96 144; do
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$front" "$work" "$dpi" \
      "$out/$front-$dpi.png"
  done
done
echo "Pictures of the windows: $out"
