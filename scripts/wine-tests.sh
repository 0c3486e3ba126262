#!/usr/bin/env bash
# Runs the tests of one build under Wine, in a virtual desktop of the prefix
# PREFIX of its own. The build is made already. Tests run side by side
# (OMBRILUNE_TEST_JOBS at once, 3 unless set) unless a resource lock keeps
# them apart (see tests/wine/CMakeLists.txt and docs/testing.md).
#   bash scripts/wine-tests.sh PREFIX PRESET
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-session.sh
# The suite's session and those its tests start beside it (their DPI, their
# colours, their clock, two log-on sessions) are copies of one prefix, shared
# with the other suite where both run the same programs.
export WINE_PREFIX_TEMPLATES=$(dirname "$1")/wine-templates
wine_session "$1" desktop
preset=$2
how=
[ -n "${OMBRILUNE_EMULATED_32BIT:-}" ] && [ "$preset" = i686-w64-mingw32 ] && how=" (emulated by qemu-i386)"
echo "== ctest --preset $preset$how"
start=$SECONDS
status=0
ctest --preset "$preset" -j "${OMBRILUNE_TEST_JOBS:-3}" || status=1
echo "== $preset: $((SECONDS - start)) s"
exit $status
