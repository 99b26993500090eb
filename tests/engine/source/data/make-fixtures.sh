#!/usr/bin/env bash
# Makes the files that are no text, each by the program that writes such files, from one small
# CSV whose second row holds 龚翊骞 (a name the tests search for): LibreOffice saves it as an
# Excel 97-2003 workbook, an Excel workbook and a PDF, ImageMagick draws a PNG and a JPEG, zip packs
# it. Run it in this folder; the tests read the files it leaves.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '编号,姓名\r\n1,龚翊骞\r\n' >"$work/rows.csv"
for format in xls xlsx pdf; do
  soffice --headless --convert-to "$format" --outdir "$work" "$work/rows.csv" >/dev/null
  cp "$work/rows.$format" "rows.$format"
done
convert -size 8x8 xc:red dot.png
convert -size 8x8 xc:red dot.jpg
(cd "$work" && zip -q rows.zip rows.csv)
cp "$work/rows.zip" rows.zip
