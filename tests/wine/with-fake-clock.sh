#!/usr/bin/env bash
# Runs tests of the Wine test program in a Wine session of its own whose wall
# clock the tests set (FakeClock.h), so that the other tests keep the real one:
# a prefix beside the calling session's, made once. Its server is started
# with the fake clock preloaded (FakeClockPreload.c), and so are the desktop,
# the programs and the tests, which inherit it from there and from here. The
# clock starts real: no offset file.
#   with-fake-clock.sh PRELOAD-DIR LOADER TEST-EXE GTEST-FILTER
# PRELOAD-DIR holds lib/<multiarch>/libombrilune-clock.so for each bitness.
# Called by ctest inside a Wine session (WINEPREFIX names its prefix).
set -euo pipefail
preloads=$1 loader=$2 tests=$3 filter=$4
base=${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}
source "$(dirname "$0")/../../scripts/wine-session.sh"

prefix=${base%/}-clock
export OMBRILUNE_FAKE_CLOCK=$prefix.offset
rm -f "$OMBRILUNE_FAKE_CLOCK"
# $LIB is the dynamic loader's (lib/x86_64-linux-gnu, lib/i386-linux-gnu):
# each process takes the build of its own bitness.
export LD_PRELOAD="$preloads/\$LIB/libombrilune-clock.so${LD_PRELOAD:+ $LD_PRELOAD}"
wine_session "$prefix" desktop

"$loader" "$tests" --gtest_filter="$filter"
