#!/usr/bin/env bash
# Checks of the run command as a user meets it: without a display, after a
# first run that was interrupted, and on a display. They drive
# scripts/run.sh itself; the program is built already.
#   bash tests/scripts/run.sh [CHECK...]    (all checks when none is named)
set -uo pipefail
cd "$(dirname "$0")/../.."
work=build/script-tests
mkdir -p "$work"
# Users' folders hold blanks and non-ASCII letters; so does this prefix.
own_prefix="$PWD/$work/Wine prefix ü"

# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 5))); do "$@" && return 0; sleep 0.2; done
    return 1
}

fail() { echo "    $*" >&2; exit 1; }

# Whatever a check started ends with it, even when it fails half-way.
end_started() {
    [ -n "${run_pid:-}" ] && kill -KILL -- "-$run_pid" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    (WINEPREFIX=$own_prefix wineserver -k 2>/dev/null)
}

# Has the run command started last ended (a zombie counts as ended)? Read
# from /proc: a minimal Debian has no ps.
run_ended() {
    ! grep -q '^State:[[:space:]]*[^Z]' "/proc/$run_pid/status" 2>/dev/null
}

# A screenshot that exists and shows more than a bare screen.
screenshot_shows_something() {
    [ -f "$1" ] || fail "no screenshot $1"
    local colours
    colours=$(identify -format '%k' "$1")
    [ "$colours" -gt 16 ] || fail "the screenshot $1 is blank ($colours colours)"
}

# Runs the run command with a prefix (empty: the user's, build/wine-run) on
# a display (empty: none). Its output, then its set-up log, go into LOG.
#   run_command LOG PREFIX DISPLAY
run_command() {
    local log=$1 prefix=$2 rc=0
    env ${prefix:+OMBRILUNE_WINE_PREFIX="$prefix"} DISPLAY="$3" bash scripts/run.sh >"$log" 2>&1 </dev/null || rc=$?
    cat "${prefix:-build/wine-run}.log" >>"$log" 2>/dev/null
    return $rc
}

# Starts run_command in a process group of its own, as a terminal would, so
# that the whole group can be killed like a closed terminal.
start_run() {
    set -m
    run_command "$@" &
    run_pid=$!
    set +m
}

# Wine's standalone tray windows: named so by Wine 8; Wine 10 leaves its X
# window unnamed, and it is then a window of Wine's explorer. So is the
# virtual desktop that the run's set-up may show for a moment when the
# prefix's last run had no display: its Start button is red too, so a window
# as wide as the screen is not the tray.
tray_windows() {
    local w width screen
    screen=$(xdotool getdisplaygeometry 2>/dev/null | cut -d ' ' -f 1)
    for w in $(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null
               xdotool search --onlyvisible --classname '^explorer\.exe$' 2>/dev/null); do
        width=$(xwininfo -id "$w" 2>/dev/null | awk '/^ *Width:/ { print $2 }')
        [ -n "$width" ] && [ "$width" -lt "${screen:-0}" ] && echo "$w"
    done
}

# Does one of Wine's tray windows show our icon? Its red header band tells
# it from an empty tray. Every candidate is looked at: another small window
# of Wine's explorer may come first. ImageMagick 7 may print a line before
# the answer. A window that cannot be read ends its look, not the check.
tray_shows_icon() {
    local tray
    for tray in $(tray_windows); do
        timeout 10 import -window "$tray" "$work/tray.png" 2>/dev/null || continue
        [ "$(convert "$work/tray.png" -fx 'r > 0.6 && g < 0.35 && b < 0.35' -format '%[fx:maxima]' info: 2>/dev/null |
             tail -n 1)" = 1 ] && return 0
    done
    return 1
}

# What a failed look at the tray leaves for the reader: whether the run had
# ended, what it said, and which windows the screen held.
tell_why_no_icon() {
    local log=$1
    if run_ended; then echo "    the run command had ended" >&2; else echo "    the run command was still running" >&2; fi
    echo "    its log ends with:" >&2
    tail -n 20 "$log" 2>/dev/null | sed 's/^/      /' >&2
    echo "    the screen's windows:" >&2
    xwininfo -root -tree 2>/dev/null | grep -E '^ +0x' | grep -v 'has no name' | head -n 30 | sed 's/^/      /' >&2
}

check_headless_run() {
    rm -f build/screenshot.png
    run_command "$work/headless.log" "" "" ||
        fail "bash scripts/run.sh without a display failed: see $work/headless.log"
    screenshot_shows_something build/screenshot.png
}

# Killed while it makes the prefix, the run command leaves a half-made one
# whose server still writes its registry: the state that used to stick. The
# next run makes the prefix afresh and works.
check_interrupted_prefix_creation() {
    (WINEPREFIX=$own_prefix wineserver -k 2>/dev/null)
    rm -rf "$own_prefix"
    start_run "$work/interrupted.log" "$own_prefix" ""
    # Wine's own DLLs are being written into it: wineboot -i is half-way.
    wait_for 300 test -f "$own_prefix/drive_c/windows/system32/kernel32.dll" ||
        fail "no prefix was being made: see $work/interrupted.log"
    kill -KILL -- "-$run_pid"
    wait "$run_pid" 2>/dev/null
    (WINEPREFIX=$own_prefix timeout 60 wineserver -w)
    [ -f "$own_prefix/system.reg" ] && [ ! -f "$own_prefix/prefix-complete" ] ||
        fail "the kill did not leave a half-made prefix with a registry behind"
    rm -f build/screenshot.png
    run_command "$work/after.log" "$own_prefix" "" ||
        fail "the run after an interrupted one failed: see $work/after.log"
    grep -q 'Preparing the Wine prefix' "$work/after.log" || fail "the half-made prefix was used as it was"
    screenshot_shows_something build/screenshot.png
}

# On a display with no notification area host (an X screen of our own),
# Wine shows the icon in its own tray window; and that on every run, be the
# prefix's last run one on a display or not.
check_display_run() {
    local display_file="$work/display" run
    rm -f "$display_file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    xvfb=$!
    wait_for 10 grep -q '^[0-9]' "$display_file" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$display_file")"
    for run in 1 2; do
        start_run "$work/display-$run.log" "$own_prefix" "$DISPLAY"
        # The icon seen once is enough: a second look may catch the tray
        # while it redraws.
        seen=
        wait_for 300 eval 'tray_shows_icon && seen=1 || run_ended'
        if [ -z "$seen" ]; then
            tell_why_no_icon "$work/display-$run.log"
            fail "run $run: no tray window with the icon: see $work/display-$run.log"
        fi
        (WINEPREFIX=$own_prefix wineserver -k)
        wait_for 30 run_ended || fail "run $run did not end with its program"
    done
}

passed=0 failed=0
checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(check_headless_run check_interrupted_prefix_creation check_display_run)
for check in "${checks[@]}"; do
    if (trap end_started EXIT; "$check"); then
        echo "PASS $check"
        passed=$((passed + 1))
    else
        echo "FAIL $check"
        failed=$((failed + 1))
    fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
