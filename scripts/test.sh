#!/usr/bin/env bash
# Builds everything and runs every test: the portable rules natively, the
# program of both Windows targets under Wine in a virtual desktop, and a
# bounded fuzzing run of the settings number rule.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/wine-session.sh

status=0
step() {
    echo "== $*"
    "$@" || { echo "!! failed: $*"; status=1; }
}

for preset in native i686-w64-mingw32 x86_64-w64-mingw32; do
    cmake --preset "$preset" -DOMBRILUNE_TESTS=ON >/dev/null || exit 1
    cmake --build --preset "$preset" || exit 1
done
for preset in i686-w64-mingw32 x86_64-w64-mingw32; do
    echo "== $preset: Ombrilune.exe has $(stat -c %s "build/$preset/bin/Ombrilune.exe") bytes"
done

step ctest --preset native
wine_session "$PWD/build/wine" desktop
step ctest --preset x86_64-w64-mingw32
if wine_runs_32bit; then
    step ctest --preset i686-w64-mingw32
else
    echo "== i686-w64-mingw32: this machine cannot run 32-bit programs; built, and the exe checked"
    step ctest --test-dir build/i686-w64-mingw32/tests/shipped --output-on-failure
fi
step bash tests/fuzz/run.sh build/fuzz 30

[ $status -eq 0 ] && echo "All test runs passed." || echo "Some test runs FAILED."
exit $status
