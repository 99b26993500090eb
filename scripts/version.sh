#!/usr/bin/env bash
# Prints the version of Lumvex, the one in CMakeLists.txt's project(), for the scripts that name
# their packages after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(Lumvex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ -n "$version" ]] || { echo "version.sh: no project(Lumvex VERSION ...) in CMakeLists.txt" >&2; exit 1; }
echo "$version"
