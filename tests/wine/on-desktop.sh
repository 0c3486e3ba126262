#!/usr/bin/env bash
# Runs a command on the Wine desktop that ctest gave the test: the resource
# "desktops" (see scripts/wine-tests.sh), one program at a time on each.
# Desktop 0 is the suite's own session; desktop N is the session beside it
# whose prefix ends in "-desktopN", with an X screen of its own. Without a
# desktop from ctest (ctest run by hand), the suite's own session is used.
#   on-desktop.sh COMMAND...
# Called by ctest inside a Wine session (WINEPREFIX names its prefix).
set -euo pipefail
base=${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}
# ctest names it as "id:N,slots:1".
given=${CTEST_RESOURCE_GROUP_0_DESKTOPS:-id:0,slots:1}
id=${given#id:}
id=${id%%,*}
if [ "$id" != 0 ]; then
    export WINEPREFIX=${base%/}-desktop$id
    number=$(cat "$WINEPREFIX.display" 2>/dev/null) ||
        { echo "No Wine session runs for desktop $id ($WINEPREFIX)" >&2; exit 1; }
    export DISPLAY=":$number"
fi
exec "$@"
