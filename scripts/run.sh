#!/usr/bin/env bash
# Builds the program and runs it under Wine: on this display if there is one;
# without one on a virtual screen, where it opens the window from the tray
# icon, saves a screenshot and ends the program again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/wine-session.sh

preset=i686-w64-mingw32  # the shipped program
if ! wine_runs_32bit; then
    echo "This machine cannot run 32-bit programs: running the 64-bit build instead."
    preset=x86_64-w64-mingw32
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target Ombrilune
exe="$PWD/build/$preset/bin/Ombrilune.exe"
run() { if [ "$preset" = i686-w64-mingw32 ]; then wine "$@"; else "$WINE64" "$@"; fi; }

if [ -n "${DISPLAY:-}" ]; then
    wine_session "$PWD/build/wine-run"
    echo "Ombrilune runs in your notification area; end it with its menu item \"Beenden\"."
    run "$exe"
    exit 0
fi

wine_session "$PWD/build/wine-run" desktop
run "$exe" &
# Wait for the tray icon, then click it as a user would to open the window.
for _ in $(seq 100); do
    xdotool search --name '^Kalender$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1
xdotool mousemove 1012 758 click 1
sleep 1.5
shot="$PWD/build/screenshot.png"
import -window root -crop 1024x768+0+0 +repage "$shot"
echo "Screenshot of the window and the tray icon: $shot"
