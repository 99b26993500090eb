#!/usr/bin/env bash
# Photographs lumvex.exe on an X screen (run inside xvfb-run, 24-bit colour) under Wine and checks
# the picture: the window's title, the strip's colour RGB(33,89,201) and the banner logo's pixels
# against resources/logo.jpg. The photograph stays beside the script's output as
# lumvex-window.png.
#   window-on-screen.sh WINE-RUN PREFIX LUMVEX.EXE LOGO.JPG OUTPUT-FOLDER
set -euo pipefail
wine_run=$1 prefix=$2 program=$3 logo=$4 out=$5
mkdir -p "$out"

"$wine_run" "$prefix" "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

window=$(timeout 120 xdotool search --sync --name '^Lumvex V1\.0$' | head -n 1) ||
  fail "no window titled 'Lumvex V1.0' appeared"
title=$(xdotool getwindowname "$window")
[[ $title == "Lumvex V1.0" ]] || fail "title is '$title'"
# The window paints once it is shown; give it a moment to finish.
sleep 2
eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT
echo "window $window '$title' at $X,$Y, ${WIDTH}x$HEIGHT"

import -window root "$out/screen.png"
convert "$out/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/lumvex-window.png"

pixel() { convert "$out/lumvex-window.png" -format "%[pixel:p{$1,$2}]" info:; }
# The strip right of the logo, and its last column: the colour of Label2.
for point in "$((WIDTH - 3)) 3" "200 20" "$((WIDTH / 2)) 35"; do
  # shellcheck disable=SC2086
  colour=$(pixel $point)
  [[ $colour == "srgb(33,89,201)" ]] || fail "strip pixel at $point is $colour"
done
# Below the strip the window's face is not the strip's colour.
colour=$(pixel 3 45)
[[ $colour != "srgb(33,89,201)" ]] || fail "the strip reaches below 38 pixels"

# The logo at 0,0 (185 x 38 at 96 dpi): the photograph against the picture itself. The two JPEG
# decoders (WIC, ImageMagick) round the colours a little differently, so the pictures are
# compared by their peak signal-to-noise ratio: about 39 dB here, some 10 dB for another picture.
convert "$out/lumvex-window.png" -crop 185x38+0+0 +repage "$out/logo-on-screen.png"
convert "$logo" "$out/logo-decoded.png"
psnr=$(compare -metric PSNR "$out/logo-on-screen.png" "$out/logo-decoded.png" null: 2>&1 || true)
echo "logo on screen against logo.jpg: PSNR $psnr dB"
[[ $psnr =~ ^[0-9.]+$ || $psnr == inf ]] || fail "cannot compare the logo: $psnr"
[[ $psnr == inf ]] || awk -v p="$psnr" 'BEGIN { exit !(p >= 30) }' ||
  fail "the logo on screen is not logo.jpg (PSNR $psnr dB)"
# A logo that is one flat colour would be no logo at all.
colours=$(convert "$out/logo-on-screen.png" -format %k info:)
((colours > 20)) || fail "the logo area holds only $colours colours"
echo "ok: title, strip colour and logo as expected"
