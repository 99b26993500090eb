#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing.
# Uses sudo only when not already root. Extra package names may be passed as arguments.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format git
  dpkg-dev file  # dpkg-shlibdeps, for the Debian package's dependencies
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libjpeg62-turbo-dev
  zlib1g-dev  # inflate and deflate, for workbooks read and written
  # the tests read workbook results back as a spreadsheet user's tools do
  python3 python3-openpyxl libreoffice-calc-nogui
  xvfb xauth fonts-noto-cjk xdg-utils libxcb1-dev
  # setpriv: the command-line tests run the program as an unprivileged user
  util-linux
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
