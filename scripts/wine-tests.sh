#!/usr/bin/env bash
# Runs the tests of the given builds under Wine, in one virtual desktop of
# the prefix PREFIX. The builds are made already.
#   bash scripts/wine-tests.sh PREFIX PRESET...
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-session.sh
wine_session "$1" desktop
shift
status=0
for preset in "$@"; do
    how=
    [ -n "${OMBRILUNE_EMULATED_32BIT:-}" ] && [ "$preset" = i686-w64-mingw32 ] && how=" (emulated by qemu-i386)"
    echo "== ctest --preset $preset$how"
    start=$SECONDS
    ctest --preset "$preset" || status=1
    echo "== $preset: $((SECONDS - start)) s"
done
exit $status
