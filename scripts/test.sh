#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is formatted as .clang-format says, builds
# the whole tree in Release (as a packager does, warnings as errors) and runs every test, builds
# the Debian package from that tree and checks its files, then builds again with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test once more, runs the engine's and the search run's
# tests under ThreadSanitizer, and finally cross-builds the Windows programs and runs their tests
# under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh
# The file manager's order is tested in the Chinese locale's collation too.
scripts/chinese-locale.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# First, as it takes seconds: a file clang-format would change fails the run, named with the
# lines that differ.
echo "== formatting (clang-format)"
git ls-files -z -- '*.cpp' '*.h' '*.inc' | xargs -0 clang-format --dry-run --Werror

echo "== build and test (Release)"
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build-release --output-on-failure -j "$jobs"

echo "== Debian package"
scripts/package.sh build-release
scripts/check-package.sh build-release/lumvex_*_amd64.deb

echo "== build and test (AddressSanitizer + UndefinedBehaviorSanitizer)"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMVEX_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The scan's workers share a queue, the files and a sink: the engine's and the search run's
# suites once more, under ThreadSanitizer. Only those two test programs are built, to keep this
# step short.
echo "== engine and search run tests (ThreadSanitizer)"
cmake -S "$root" -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMVEX_BUILD_UI=OFF \
  -DLUMVEX_SANITIZE_THREAD=ON >/dev/null
cmake --build build-tsan --target engine_tests run_tests --parallel "$jobs"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build-tsan/tests/engine/engine_tests
build-tsan/tests/engine/run/run_tests

echo "== Windows build (MinGW-w64) and its tests under Wine"
scripts/build-windows.sh
ctest --test-dir build-windows --output-on-failure -j "$jobs"
