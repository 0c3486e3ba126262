#!/usr/bin/env bash
# Runs the tests of one build under Wine, in virtual desktops of its own:
# the session of the prefix PREFIX and, beside it, OMBRILUNE_DESKTOPS - 1
# more (2 in all unless set), each a prefix PREFIX-desktopN with an X screen
# of its own. The build is made already. Tests run side by side
# (OMBRILUNE_TEST_JOBS at once, 4 unless set): a test that drives the
# program takes one of the desktops, the ctest resource "desktops"; other
# resource locks keep apart what else tests must not share (see
# tests/wine/CMakeLists.txt and docs/testing.md).
#   bash scripts/wine-tests.sh PREFIX PRESET
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-session.sh
# The suite's sessions and those its tests start beside them (their DPI,
# their colours, their clock, two log-on sessions) are copies of one prefix,
# shared with the other suite where both run the same programs.
export WINE_PREFIX_TEMPLATES=$(dirname "$1")/wine-templates
desktops=${OMBRILUNE_DESKTOPS:-2}
preset=$2

# The desktops beside the suite's own session, started in subshells of their
# own and ended with this script.
beside_end() {
    local i
    for ((i = 1; i < desktops; i++)); do
        (WINEPREFIX=$1-desktop$i wineserver -k 2>/dev/null)
        [ -f "$1-desktop$i.xvfb" ] && kill "$(cat "$1-desktop$i.xvfb")" 2>/dev/null
        rm -f "$1-desktop$i.xvfb"
    done
}
for ((i = 1; i < desktops; i++)); do
    (
        wine_session "$1-desktop$i" desktop || exit 1
        echo "$WINE_SESSION_XVFB" >"$WINEPREFIX.xvfb"
        trap - EXIT
    ) || { beside_end "$1"; exit 1; }
done
wine_session "$1" desktop
trap 'wine_session_end; beside_end "$1"' EXIT

# Between two tests no program of a desktop's session may be running, and
# Wine would close the desktop and start it anew for the next test; a
# program that holds each desktop open leaves no such moment. It ends with
# its session.
loader=$WINE64
[ "$preset" = i686-w64-mingw32 ] && loader=wine
for ((i = 0; i < desktops; i++)); do
    (
        if [ $i -gt 0 ]; then
            export WINEPREFIX=$1-desktop$i
            DISPLAY=":$(cat "$WINEPREFIX.display")"
        fi
        "$loader" "build/$preset/bin/keep_desktop.exe" </dev/null >/dev/null 2>&1 &
    )
done

# The desktops as ctest hands them out (its resource file).
desktop_list=$1.desktops.json
{
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"desktops": ['
    for ((i = 0; i < desktops; i++)); do
        printf '%s{"id": "%d", "slots": 1}' "$([ $i -gt 0 ] && echo ', ')" "$i"
    done
    printf ']}]}\n'
} >"$desktop_list"

how=
[ -n "${OMBRILUNE_EMULATED_32BIT:-}" ] && [ "$preset" = i686-w64-mingw32 ] && how=" (emulated by qemu-i386)"
echo "== ctest --preset $preset$how, $desktops desktops"
start=$SECONDS
status=0
ctest --preset "$preset" -j "${OMBRILUNE_TEST_JOBS:-4}" --resource-spec-file "$desktop_list" || status=1
echo "== $preset: $((SECONDS - start)) s"
exit $status
