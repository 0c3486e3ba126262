#!/usr/bin/env bash
# Builds everything and runs every test: the portable rules natively, the
# program of both Windows targets under Wine in a virtual desktop each (the
# 32-bit one through qemu-i386 where the kernel cannot run 32-bit code), the
# run command (without a display, after an interrupted first run, on a
# display), and bounded fuzzing runs of the settings rules.
#
# Most of a test run is waiting (for Wine, a paint, a kill round), so what
# can overlap does: the two builds' suites, each in a Wine session of its
# own, the 32-bit one from the moment its build is made, and the other steps
# beside them. Each writes to its own log under build/logs/, printed whole,
# with its time, once it has ended.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/wine-session.sh  # and quiet-step.sh
source scripts/emulated-32bit.sh

begun=$SECONDS
mkdir -p build/logs
rm -f build/logs/*.log
QUIET_STEP_LOG=build/configure.log
: >"$QUIET_STEP_LOG"
# Configures and builds a preset on every core.
build() {
    local preset=$1 start=$SECONDS
    quiet_step "Configuring the build (cmake --preset $preset)" "Check that CMake, mingw-w64 and GoogleTest are installed; a build folder of an older checkout: delete build/$preset" \
        cmake --preset "$preset" -DOMBRILUNE_TESTS=ON
    cmake --build --preset "$preset" || return 1
    echo "== $preset built in $((SECONDS - start)) s"
    [ "$preset" = native ] || echo "== $preset: Ombrilune.exe has $(stat -c %s "build/$preset/bin/Ombrilune.exe") bytes"
}

names=() pids=() status=0 failed=()
# Starts a step in the background, its output into its log.
begin() {
    local name=$1
    shift
    echo "== started: $name"
    (
        start=$SECONDS
        "$@"
        rc=$?
        echo "== $name: $((SECONDS - start)) s, $([ $rc -eq 0 ] && echo passed || echo FAILED)"
        exit $rc
    ) >"build/logs/$name.log" 2>&1 </dev/null &
    names+=("$name")
    pids+=($!)
}

build native || exit 1
build i686-w64-mingw32 || exit 1

# Where the kernel cannot run 32-bit code, the 32-bit suite runs where
# qemu-i386 runs the 32-bit parts: the shipped exe is tested on every machine.
emulated=()
if ! wine_runs_32bit_natively; then
    QUIET_STEP_LOG=build/qemu.log
    : >"$QUIET_STEP_LOG"
    emulated_32bit_prepare
    echo "== This machine's kernel cannot run 32-bit code: the 32-bit programs run through qemu-i386"
    emulated=(emulated_32bit)
fi

# The longest step first, as soon as its build is made: the 32-bit suite,
# which spends much of its time waiting, beside the 64-bit build; then the
# 64-bit suite, and the rest one after the other. On a busy machine the
# processor is the limit. Where the 32-bit programs run natively, the 64-bit
# build and suite, which begin only after the 32-bit build, are the way that
# would end last, and the 32-bit suite yields the processor to them (nice).
# Under qemu the 32-bit suite takes the longest, but the 64-bit build, made
# to yield to it, took as long as the suite: there all share alike.
yielding=()
[ ${#emulated[@]} -eq 0 ] && yielding=(nice -n 10)
begin i686-w64-mingw32 "${emulated[@]}" "${yielding[@]}" bash scripts/wine-tests.sh "$PWD/build/wine-i686" i686-w64-mingw32
QUIET_STEP_LOG=build/configure.log
if build x86_64-w64-mingw32; then
    begin x86_64-w64-mingw32 bash scripts/wine-tests.sh "$PWD/build/wine-x86_64" x86_64-w64-mingw32
else
    echo "!! failed: the build of x86_64-w64-mingw32; its tests do not run"
    status=1 failed+=(x86_64-w64-mingw32)
fi
begin others bash -c 'status=0
    for step in "ctest --preset native" "bash tests/scripts/run.sh" "bash tests/fuzz/run.sh build/fuzz 30"; do
        echo "== $step"
        start=$SECONDS
        $step || { echo "!! failed: $step"; status=1; }
        echo "== $step: $((SECONDS - start)) s"
    done
    exit $status'

# Each log is printed as soon as its step ends; a line a minute says what
# still runs.
reported=() quiet=0
while [ ${#reported[@]} -lt ${#names[@]} ]; do
    running=()
    for i in "${!names[@]}"; do
        [ -n "${reported[$i]:-}" ] && continue
        if kill -0 "${pids[$i]}" 2>/dev/null; then
            running+=("${names[$i]}")
            continue
        fi
        wait "${pids[$i]}" || { status=1; failed+=("${names[$i]}"); }
        reported[$i]=1 quiet=0
        echo
        echo "======== ${names[$i]} (build/logs/${names[$i]}.log)"
        cat "build/logs/${names[$i]}.log"
    done
    [ ${#running[@]} -eq 0 ] && continue
    sleep 5
    quiet=$((quiet + 5))
    [ $quiet -lt 60 ] && continue
    quiet=0
    echo "== still running after $((SECONDS - begun)) s: ${running[*]}"
done
echo
echo "== all steps: $((SECONDS - begun)) s"
# The failures once more at the end, where a reader of a long log looks.
for name in "${failed[@]}"; do
    grep -shE '^ +[0-9]+ - |^FAIL |^!! failed' "build/logs/$name.log" | sed "s/^/!! $name: /"
done
[ $status -eq 0 ] && echo "All test runs passed." || echo "Some test runs FAILED: ${failed[*]}"
exit $status
