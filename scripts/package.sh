#!/usr/bin/env bash
# Builds the window and lumvex-search in Release and packs them as a Debian package with CPack:
# DIR/lumvex_<version>_amd64.deb (both programs in /usr/bin, the desktop entry, the icons), for
# `apt install ./lumvex_<version>_amd64.deb`. Installs what is missing, with sudo only when not root.
#   scripts/package.sh [DIR]   (default build-package; an existing Release tree is reused)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-package}")

"$root/scripts/deps.sh"

# Only the two programs are built: the package's install step builds nothing itself.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target lumvex lumvex-search
rm -f "$dir"/lumvex_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
package=$(ls "$dir"/lumvex_*_amd64.deb)
echo "Debian package: $package"
