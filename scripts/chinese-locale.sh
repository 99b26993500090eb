#!/usr/bin/env bash
# Makes the zh_CN.UTF-8 locale when it is missing (installing Debian's locales package first,
# with sudo only when not root). The tests of the file manager's order sort by its collation, and
# Wine takes its ANSI code page from it: zh_CN.UTF-8 gives 936, as on a Chinese Windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  "$root/scripts/deps.sh" locales
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "Generating the zh_CN.UTF-8 locale" >&2
  "${sudo[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
