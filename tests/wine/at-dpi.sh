#!/usr/bin/env bash
# Runs tests of the Wine test program in a Wine session of its own whose
# display has another DPI: a prefix beside the calling session's, made once,
# with its own virtual screen and desktop. Wine reads the DPI when the
# prefix's server starts, so it is set first and the server started anew.
#   at-dpi.sh DPI LOADER TEST-EXE GTEST-FILTER
# Called by ctest inside a Wine session (WINEPREFIX names its prefix).
set -euo pipefail
dpi=$1 loader=$2 tests=$3 filter=$4
base=${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}
source "$(dirname "$0")/../../scripts/wine-session.sh"

wine_session "${base%/}-dpi$dpi" desktop
"$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p

OMBRILUNE_EXPECTED_DPI=$dpi "$loader" "$tests" --gtest_filter="$filter"
