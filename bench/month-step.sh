#!/usr/bin/env bash
# Measures a month step of the program's calendar against the bare baseline's
# (bench/MonthStep.cpp) under Wine, in a virtual desktop of a prefix of its
# own (build/wine-bench-dpiDPI), in a 420x320 and a 1400x1000 window:
#   bash bench/month-step.sh [DPI] [STEPS] [EXE]   (96 dpi and 30 steps by default)
# Measures the 64-bit build, as Wine runs it natively on every machine, or the
# program EXE given (an older build, say); the figures go to
# build/month-step-DPI.txt too.
set -euo pipefail
cd "$(dirname "$0")/.."
dpi=${1:-96} steps=${2:-30} exe=${3:-}
preset=x86_64-w64-mingw32
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target Ombrilune Baseline MonthStep MonthStepHook >/dev/null

source scripts/wine-session.sh
wine_session "$PWD/build/wine-bench-dpi$dpi" desktop
# Wine reads the DPI when the prefix's server starts. The desktop is made large
# enough for the large window: Wine keeps a window within it.
"$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
"$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Ombrilune /d 1600x1200 /f >/dev/null
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p

bin=build/$preset/bin
echo "Measured: the ${preset%%-*} build at $dpi dpi, $("$WINE64" --version) on $(. /etc/os-release && echo "$PRETTY_NAME"), $(nproc) cores."
"$WINE64" "$bin/MonthStep.exe" "${exe:-$bin/Ombrilune.exe}" "$bin/Baseline.exe" "$steps" | tr -d '\r' | tee "build/month-step-$dpi.txt"
