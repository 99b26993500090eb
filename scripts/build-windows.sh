#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 into build-windows/ (installing what is missing,
# with sudo only when not root): build-windows/bin/lumvex.exe and lumvex-search.exe, 64-bit, the
# C and C++ runtimes linked in, and build-windows/Lumvex-<version>-win64.zip with both and a read-me.
# Also makes the zh_CN.UTF-8 locale and the Wine prefix the Windows tests run in.
#   scripts/build-windows.sh [extra cmake arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows

"$root/scripts/deps.sh" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest libz-mingw-w64-dev \
  wine wine64 fonts-wine locales xvfb xauth imagemagick xdotool

"$root/scripts/chinese-locale.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# The Wine prefix, made now rather than by the first of several tests started at once; then its
# server is let go, so that the tests that start together meet no server on its way out.
"$root/scripts/wine-run.sh" "$build/wine" cmd /c exit 0 >/dev/null 2>&1 || true
WINEPREFIX=$(realpath -m "$build/wine") wineserver --wait 2>/dev/null || true

# The package: the programs and a read-me in Chinese, in a folder of their own.
name=Lumvex-$("$root/scripts/version.sh")-win64
package=$build/package/$name
rm -rf "$build/package" "$build"/Lumvex-*-win64.zip
mkdir -p "$package"
cp "$build"/bin/*.exe "$package/"
# The read-me as Notepad on every Windows 10/11 reads it: UTF-8 marked by a BOM, CR LF lines.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$root/resources/windows/读我.txt"; } >"$package/读我.txt"
# A UTF-8 locale, so the Chinese name goes in as UTF-8 and is marked so (Explorer reads it).
(cd "$build/package" && LC_ALL=C.UTF-8 cmake -E tar cf "$build/$name.zip" --format=zip "$name")
echo "Windows build: $build/bin, package: $build/$name.zip"
