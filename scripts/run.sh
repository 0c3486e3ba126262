#!/usr/bin/env bash
# Builds the program and runs it under Wine: on this display if there is one,
# until the program is ended; without one on a virtual screen, where it opens
# the window from the tray icon, saves a screenshot and ends the program again.
#   bash scripts/run.sh           as above
#   bash scripts/run.sh --docs    the virtual screen in any case, and the
#                                 screenshot also becomes docs/screenshot.png
#   bash scripts/run.sh --dpi N   a display of N dots per inch (144 for 150 %),
#                                 in a prefix of its own; with --docs the
#                                 screenshot becomes docs/screenshot-Ndpi.png
# The Wine prefix is build/wine-run; OMBRILUNE_WINE_PREFIX names another one
# (the tests of this script use their own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/wine-session.sh

args=("$@")  # as given, for a run in the namespace below
docs= dpi=
while [ $# -gt 0 ]; do
    case $1 in
        --docs) docs=docs/screenshot.png; unset DISPLAY ;;
        --dpi) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "--dpi needs a number of dots per inch" >&2; exit 2; }
               dpi=$2; shift ;;
        *) echo "Unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done
prefix=${OMBRILUNE_WINE_PREFIX:-$PWD/build/wine-run}
shot=build/screenshot.png
if [ -n "$dpi" ]; then
    prefix=$prefix-dpi$dpi
    shot=build/screenshot-${dpi}dpi.png
    [ -n "$docs" ] && docs=docs/screenshot-${dpi}dpi.png
fi

mkdir -p build
# The shipped program is the 32-bit one. Where the kernel cannot run 32-bit
# code, this command runs again where qemu-i386 runs the 32-bit parts.
if ! wine_runs_32bit_natively && [ -z "${OMBRILUNE_EMULATED_32BIT:-}" ]; then
    source scripts/emulated-32bit.sh
    QUIET_STEP_LOG=build/qemu.log
    : >"$QUIET_STEP_LOG"
    emulated_32bit_prepare
    echo "This machine's kernel cannot run 32-bit code: the program runs through qemu-i386."
    rc=0
    emulated_32bit bash scripts/run.sh "${args[@]}" || rc=$?
    exit $rc
fi
preset=i686-w64-mingw32
QUIET_STEP_LOG=build/configure.log
: >"$QUIET_STEP_LOG"
quiet_step "Configuring the build (cmake --preset $preset)" "Check that CMake and mingw-w64 are installed" \
    cmake --preset "$preset"
cmake --build --preset "$preset" --target Ombrilune
exe="$PWD/build/$preset/bin/Ombrilune.exe"
run() { if [ "$preset" = i686-w64-mingw32 ]; then wine "$@"; else "$WINE64" "$@"; fi; }

# Wine reads the DPI when the prefix's server starts: set it, then start anew.
set_dpi() {
    [ -n "$dpi" ] || return 0
    quiet_step "Setting the display to $dpi dpi" "$WINE_AGAIN" \
        "$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
}

# On this display: the icon goes into its notification area, or into Wine's
# own tray window where no program hosts one. Runs until the program ends.
run_on_display() {
    wine_session "$prefix"
    set_dpi
    echo "Ombrilune runs in your notification area (or in Wine's tray window at the top left);" \
         "end it with its menu item \"Beenden\"."
    run "$exe" || step_failed "Running the program: it ended with exit code $?" "See what it said above"
}

# The program's window on the virtual screen: "open", "minimized" (it then
# sits at -32000,-32000), or nothing while it is not shown.
window_state() {
    local w info
    for w in $(xdotool search --name '^Kalender$' 2>/dev/null); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        grep -q 'Map State: IsViewable' <<<"$info" || continue
        if grep -q 'Absolute upper-left X: *-32000' <<<"$info"; then echo minimized; else echo open; fi
        return
    done
}

# Waits up to $1 tenths of a second for the window to be in state $2; stops
# the run when the program has ended.
wait_for_window() {
    local rc=0
    for _ in $(seq "$1"); do
        [ "$(window_state)" = "$2" ] && return 0
        if ! kill -0 "$program" 2>/dev/null; then
            wait "$program" || rc=$?
            step_failed "Starting the program: it ended at once with exit code $rc" "Run the command again"
        fi
        sleep 0.1
    done
    return 1
}

# On a virtual screen: open the window from the tray icon, take a picture.
run_on_virtual_screen() {
    wine_session "$prefix" desktop
    set_dpi
    run "$exe" </dev/null >>"$QUIET_STEP_LOG" 2>&1 &
    program=$!
    # A user clicks the icon once the program has started: its first show
    # (minimized) would undo an earlier click's opening.
    wait_for_window 600 minimized || true
    for _ in $(seq 10); do
        xdotool mousemove 1012 758 click 1
        # Open, and still open a moment later.
        wait_for_window 20 open && sleep 1 && [ "$(window_state)" = open ] && break
    done
    import -window root -crop 1024x768+0+0 +repage "$shot"
    if [ "$(window_state)" != open ]; then
        xwininfo -root -tree >>"$QUIET_STEP_LOG" 2>&1  # where the windows are
        step_failed "Opening the window from the tray icon" "Look at the screen in $shot and run the command again"
    fi
    echo "Screenshot of the window and the tray icon: $shot"
    if [ -n "$docs" ]; then
        cp "$shot" "$docs"
        echo "It is the README's screenshot now too: $docs"
    fi
}

if [ -n "${DISPLAY:-}" ]; then run_on_display; else run_on_virtual_screen; fi
