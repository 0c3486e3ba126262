#!/usr/bin/env bash
# Builds the program and the bare baseline and measures them against each other
# under Wine, in a virtual desktop of a prefix of its own (build/wine-bench):
# start-up, second copy, memory, idle cost, a crowded settings file, exe sizes.
#   bash bench/run.sh [--markdown] [RUNS]   (20 runs by default, 10 at least:
#                                           fewer leave the start-up ratio to chance)
# With --markdown the progress goes to standard error and standard output
# gets the tables as docs/size.md shows them, with what was measured.
# Where the kernel cannot run 32-bit programs, the 64-bit build is measured;
# the shipped 32-bit exe is built for its size in any case.
set -euo pipefail
cd "$(dirname "$0")/.."
markdown=
[ "${1:-}" = --markdown ] && { markdown=1; shift; }
runs=${1:-20}
[ -z "$markdown" ] || exec 3>&1 1>&2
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
"$loader" "$bin/Measure.exe" "$bin/Ombrilune.exe" "$bin/Baseline.exe" "$runs" | tee build/bench.txt
[ -n "$markdown" ] || { echo; bash scripts/size-report.sh --sizes; exit 0; }

{
    echo "Measured: the ${measured%%-*} build, $("$loader" --version) on $(. /etc/os-release && echo "$PRETTY_NAME"),"
    echo "$(nproc) cores, $(( runs < 10 ? 10 : runs )) starts of each program."
    echo
    awk -f bench/table.awk build/bench.txt
    echo
    bash scripts/size-report.sh --sizes
} >&3
