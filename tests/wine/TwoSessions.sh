#!/usr/bin/env bash
# All who start one copy of the program share its settings file, also users
# of two log-on sessions at once. Two Wine prefixes stand for the two
# sessions (each its own server, so each copy has its own single-instance
# name); both run the program from one folder and put their windows away at
# the same moments, many times (shared_saver checks each round, under both
# names of the file).
#   TwoSessions.sh WINE SHARED_SAVER ROUNDS
# OMBRILUNE_SESSION_ROUNDS, where set, is the number of rounds instead.
# Runs beside the test session (WINEPREFIX set), in sessions of its own: both
# prefixes are made beside the test session's on the first run and kept, and
# share an X screen of their own, so that the other tests go on meanwhile.
set -euo pipefail
wine=$1 saver=$2 rounds=${OMBRILUNE_SESSION_ROUNDS:-$3}
base=${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}
source "$(dirname "$0")/../../scripts/wine-session.sh"

wine_session "${base%/}-first" desktop
first=$WINEPREFIX
second=${base%/}-second
bin=$(cd "$(dirname "$saver")" && pwd)
# Set first: a set-up step that fails leaves the second prefix's server on.
trap 'WINEPREFIX=$second wineserver -k 2>/dev/null || true; wine_session_end' EXIT
(
    export WINEPREFIX=$second
    QUIET_STEP_LOG=$second.log
    : >"$QUIET_STEP_LOG"
    wine_prefix_complete || wine_prefix_make
    wine_desktop_setting desktop
)

shared="$bin/Zwei Sitzungen \u00dc"
shared=$(printf "$shared")
rm -rf "$shared"
mkdir -p "$shared"
cp "$bin/${OMBRILUNE_PROGRAM:-Ombrilune.exe}" "$shared/Ombrilune.exe"
# Other tools' sections of about 2 MB, then the program's own: a save that
# reads a file half written by the other, or writes into it, shows.
{
    awk 'BEGIN { for (i = 0; i < 40000; i++)
                     printf "[Tool%d]\r\nPath=C:\\Tools\\%d\\tool.exe\r\nColour=12632256\r\n", i, i }'
    printf '[Window]\r\nLeft=60\r\nTop=70\r\nWidth=430\r\nHeight=240\r\n[Start]\r\nWindowstart=0\r\n'
} >"$shared/Ombrilune.ini"
# A second name: no rename can replace such a file, each save writes it in place.
ln "$shared/Ombrilune.ini" "$shared/Zweiter Name.ini"
windows="Z:${shared//\//\\}\\"

WINEPREFIX=$first "$wine" "$saver" "$windows" 1 "$rounds" &
one=$!
WINEPREFIX=$second "$wine" "$saver" "$windows" 2 "$rounds" &
two=$!
status=0
wait $one || status=1
wait $two || status=1
[ $status -eq 0 ] && rm -rf "$shared"
exit $status
