#!/usr/bin/env bash
# Builds everything and runs every test: the portable rules natively, the
# program of both Windows targets under Wine in a virtual desktop (the 32-bit
# one through qemu-i386 where the kernel cannot run 32-bit code), the run
# command (without a display, after an interrupted first run, on a display),
# and bounded fuzzing runs of the settings rules.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/wine-session.sh  # and quiet-step.sh
source scripts/emulated-32bit.sh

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
# Both Windows builds in one session of one prefix. Where the kernel cannot run
# 32-bit code, the whole session runs where qemu-i386 runs the 32-bit parts:
# the shipped exe is tested on every machine.
if wine_runs_32bit_natively; then
    step bash scripts/wine-tests.sh "$PWD/build/wine" x86_64-w64-mingw32 i686-w64-mingw32
else
    QUIET_STEP_LOG=build/qemu.log
    : >"$QUIET_STEP_LOG"
    emulated_32bit_prepare
    echo "== This machine's kernel cannot run 32-bit code: the 32-bit programs run through qemu-i386"
    step emulated_32bit bash scripts/wine-tests.sh "$PWD/build/wine" x86_64-w64-mingw32 i686-w64-mingw32
fi
step bash tests/scripts/run.sh
step bash tests/fuzz/run.sh build/fuzz 30

[ $status -eq 0 ] && echo "All test runs passed." || echo "Some test runs FAILED."
exit $status
