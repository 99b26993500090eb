#!/usr/bin/env bash
# Checks a Debian package made by scripts/package.sh: it holds exactly the files an installed
# Lumvex needs (both programs in /usr/bin, the desktop entry, the icons), the programs executable,
# and its control names the version, the libraries' packages and the recommended ones.
#   scripts/check-package.sh lumvex_<version>_amd64.deb
set -euo pipefail
deb=$1
root=$(cd "$(dirname "$0")/.." && pwd)
version=$("$root/scripts/version.sh")
failed=0
fail() {
  echo "check-package: $*" >&2
  failed=1
}

expected='./usr/bin/lumvex
./usr/bin/lumvex-search
./usr/share/applications/lumvex.desktop
./usr/share/icons/hicolor/128x128/apps/lumvex.png
./usr/share/icons/hicolor/48x48/apps/lumvex.png
./usr/share/icons/hicolor/scalable/apps/lumvex.svg'
# The files only (folders such as /usr/share/icons belong to other packages too).
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t -v | awk '$1 !~ /^d/ {print $6}' | sort)
if [[ "$files" != "$expected" ]]; then
  fail "the package's files differ from the expected ones (< expected, > in the package):"
  diff <(echo "$expected") <(echo "$files") >&2 || true
fi
for program in ./usr/bin/lumvex ./usr/bin/lumvex-search; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t -v | awk -v p="$program" '$6 == p {print $1}' |
    grep -q '^-rwxr-xr-x$' || fail "$program is not executable by everyone"
done

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == lumvex ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Architecture) == amd64 ]] || fail "Architecture is '$(field Architecture)'"
[[ $(basename "$deb") == "lumvex_${version}_amd64.deb" ]] || fail "the file is named $(basename "$deb")"
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libc6 qt6-qpa-plugins; do
  field Depends | tr ',' '\n' | grep -q "^ *$dependency\b" || fail "Depends names no $dependency"
done
field Recommends | tr ',' '\n' | grep -q '^ *qt6-translations-l10n$' ||
  fail "Recommends names no qt6-translations-l10n"

[[ $failed -eq 0 ]] || exit 1
echo "check-package: $(basename "$deb"): files, modes and control as expected"
