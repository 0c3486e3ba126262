#!/usr/bin/env bash
# Runs tests of the Wine test program in a Wine session of its own whose
# colour scheme is high contrast, light ink on black, with the theme turned
# off: a prefix beside the calling session's, made once. Wine reads each
# system colour from the registry once per process, so the colours are set
# before the server and the programs start (and after the prefix is made: a
# new prefix's theme writes colours of its own when it is first applied).
#   in-high-contrast.sh LOADER TEST-EXE GTEST-FILTER
# Called by ctest inside a Wine session (WINEPREFIX names its prefix).
set -euo pipefail
loader=$1 tests=$2 filter=$3
base=${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}
source "$(dirname "$0")/../../scripts/wine-session.sh"

wine_session "${base%/}-contrast" desktop
# Wine's calendar paints its week numbers in the caption's colour on the
# window's.
file=$WINEPREFIX/drive_c/ombrilune-contrast.reg
printf '%s\r\n' REGEDIT4 '' \
    '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\ThemeManager]' '"ThemeActive"="0"' '' \
    '[HKEY_CURRENT_USER\Control Panel\Colors]' \
    '"Window"="0 0 0"' '"WindowText"="255 255 255"' '"ButtonFace"="0 0 0"' '"ButtonText"="255 255 255"' \
    '"ActiveTitle"="0 255 255"' '"GradientActiveTitle"="0 255 255"' '"TitleText"="0 0 0"' \
    '"GrayText"="0 255 0"' '"Hilight"="255 255 0"' '"HilightText"="0 0 0"' >"$file"
quiet_step "Setting the high-contrast colours" "$WINE_AGAIN" "$WINE64" reg import 'C:\ombrilune-contrast.reg'
rm -f "$file"
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p

OMBRILUNE_HIGH_CONTRAST=1 "$loader" "$tests" --gtest_filter="$filter"
