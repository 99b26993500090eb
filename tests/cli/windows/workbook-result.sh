#!/usr/bin/env bash
# lumvex-search.exe -o r.xlsx under Wine: the workbook read back on this machine with openpyxl
# (workbook_rows.py) holds what the Linux program's holds: records of a .csv and a .tsv cut at
# their own delimiters, every cell text, a GBK record in UTF-8.
#   workbook-result.sh WINE_RUN PREFIX lumvex-search.exe PYTHON3 workbook_rows.py
set -euo pipefail
wine_run=$1 prefix=$2 exe=$3 python=$4 rows=$5
if ! "$python" -c 'import openpyxl' 2>/dev/null; then
  echo "python3-openpyxl is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '张三,510107199001011234,0571\r\n"李,四","a ""q""",x\r\n' >"$folder/a.csv"
printf 'x\t张三\t"t\tab"\r\n' >"$folder/b.tsv"
printf '\xD5\xC5\xC8\xFD,00\r\n' >"$folder/gbk.csv"
windows() { echo "Z:${1//\//\\}"; }
"$wine_run" "$prefix" "$exe" --encoding GBK -j 4 -o "$(windows "$folder/r.xlsx")" -e 张三 -e 李 \
  "$(windows "$folder/a.csv")" "$(windows "$folder/b.tsv")" "$(windows "$folder/gbk.csv")"
shown=$("$python" "$rows" dump "$folder/r.xlsx")
expected='sheet Sheet1 frozen=A2
["张三", "510107199001011234", "0571"] sss ---
["李,四", "a \"q\"", "x"] sss ---
["x", "张三", "t\tab"] sss ---
["张三", "00", null] ss- ---'
if [[ $shown != "$expected" ]]; then
  echo "expected:" >&2
  echo "$expected" >&2
  echo "read back:" >&2
  echo "$shown" >&2
  exit 1
fi
echo "$shown"
