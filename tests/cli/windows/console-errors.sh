#!/usr/bin/env bash
# lumvex-search.exe's error about a missing file with a Chinese name, and its help in Chinese (the
# user's language under zh_CN), shown in a console. Wine
# gives a program started from a terminal a console, and `script` lends it a terminal. A console
# shows bytes in its own code page (936 under zh_CN), so the name written as UTF-8 bytes would
# come out garbled: it has to arrive as characters.
#   console-errors.sh WINE_RUN PREFIX lumvex-search.exe
set -euo pipefail
wine_run=$1 prefix=$2 exe=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
missing="Z:${folder//\//\\}\\不存在.csv"
command=$(printf '%q ' "$wine_run" "$prefix" "$exe" --encoding GBK -- 关键 "$missing")
# The terminal's cursor and colour sequences and CRs go; the text stays.
shown=$(script -qc "$command" /dev/null </dev/null | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r') || true
expected="lumvex-search: $missing: "
if [[ $shown != *"$expected"* ]]; then
  echo "expected a line starting: $expected" >&2
  echo "the console showed: $shown" >&2
  exit 1
fi
echo "the console showed: $shown"

command=$(printf '%q ' "$wine_run" "$prefix" "$exe" --help)
shown=$(script -qc "$command" /dev/null </dev/null | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r') || true
expected="用法：lumvex-search [选项...] 关键字 [文件...]"
if [[ $shown != *"$expected"* ]]; then
  echo "expected the help to start: $expected" >&2
  echo "the console showed: $shown" >&2
  exit 1
fi
echo "the console showed the help: ${shown%%$'\n'*}"
