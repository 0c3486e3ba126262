#!/usr/bin/env bash
# Builds everything and runs every test: the portable rules natively, the
# program of both Windows targets under Wine in a virtual desktop, the run
# command (without a display, after an interrupted first run, on a display),
# and bounded fuzzing runs of the settings rules.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/wine-session.sh  # and quiet-step.sh

status=0
step() {
    echo "== $*"
    "$@" || { echo "!! failed: $*"; status=1; }
}

mkdir -p build
QUIET_STEP_LOG=build/configure.log
: >"$QUIET_STEP_LOG"
for preset in native i686-w64-mingw32 x86_64-w64-mingw32; do
    quiet_step "Configuring the build (cmake --preset $preset)" "Check that CMake, mingw-w64 and GoogleTest are installed; a build folder of an older checkout: delete build/$preset" \
        cmake --preset "$preset" -DOMBRILUNE_TESTS=ON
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
step bash tests/scripts/run.sh
step bash tests/fuzz/run.sh build/fuzz 30

[ $status -eq 0 ] && echo "All test runs passed." || echo "Some test runs FAILED."
exit $status
