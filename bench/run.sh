#!/usr/bin/env bash
# Builds the program and the bare baseline and measures them against each other
# under Wine, in a virtual desktop of a prefix of its own (build/wine-bench):
# start-up, second copy, memory, idle cost, a crowded settings file, exe sizes.
#   bash bench/run.sh [RUNS]   (20 by default: fewer leave the start-up ratio to chance)
# Where the kernel cannot run 32-bit programs, the 64-bit build is measured;
# the shipped 32-bit exe is built for its size in any case.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

for preset in x86_64-w64-mingw32 i686-w64-mingw32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target Ombrilune Baseline Measure >/dev/null
done

source scripts/wine-session.sh
wine_session "$PWD/build/wine-bench" desktop

# The shipped 32-bit build where it runs natively; an emulated exe's timings
# would mean nothing.
if wine_runs_32bit_natively; then
    measured=i686-w64-mingw32 loader=wine
    echo "Measuring the 32-bit build (the shipped one)."
else
    measured=x86_64-w64-mingw32 loader=$WINE64
    echo "Measuring the 64-bit build: this machine runs 32-bit code only emulated."
fi
bin=build/$measured/bin
"$loader" "$bin/Measure.exe" "$bin/Ombrilune.exe" "$bin/Baseline.exe" "${1:-20}"

echo
echo "Stripped release exes (limits: 128 KB for the shipped i686 one, 100 KB for x86_64):"
for preset in i686-w64-mingw32 x86_64-w64-mingw32; do
    limit=$([ "$preset" = i686-w64-mingw32 ] && echo 131072 || echo 102400)
    for exe in Ombrilune Baseline; do
        bytes=$(stat -c %s "build/$preset/bin/$exe.exe")
        verdict=""
        [ "$exe" = Ombrilune ] && { [ "$bytes" -le "$limit" ] && verdict=ok || verdict=MISSED; }
        awk -v p="$preset" -v e="$exe.exe" -v b="$bytes" -v v="$verdict" \
            'BEGIN { printf "  %-18s %-14s %8d bytes %7.1f KB  %s\n", p, e, b, b / 1024, v }'
    done
done
