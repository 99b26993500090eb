#!/usr/bin/env bash
# Runs a Windows program under Wine as on a Chinese Windows: wine-run.sh PREFIX PROGRAM [ARGS...]
# PREFIX is the Wine prefix (made on first use); the locale zh_CN.UTF-8 gives Wine the ANSI code
# page 936 (GBK). ctest starts every Windows test through this script.
set -euo pipefail
export WINEPREFIX=$(realpath -m "$1")
shift
export WINEDEBUG=-all LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WINEPREFIX"
  # Several tests may start at once: one of them makes the prefix, the others wait for it.
  (
    flock 9
    [[ -f $WINEPREFIX/system.reg ]] || wineboot --init >/dev/null 2>&1
    wineserver --wait
  ) 9>"$WINEPREFIX.lock"
fi
# A window needs a Wine server started with this display: one already running for programs
# without a display (another test's) would leave the window without one. LUMVEX_WINE_OWN_SERVER=1
# waits for such a server to end first.
if [[ ${LUMVEX_WINE_OWN_SERVER:-0} == 1 ]]; then
  wineserver --wait
fi
exec wine "$@"
