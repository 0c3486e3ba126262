#!/usr/bin/env bash
# Runs a command in a locale of its own: Wine takes the user's locale (first
# day of the week, first week of the year, names of months) from LC_ALL. The
# locale is made once from the system's locale sources into a folder beside
# the Wine prefix; nothing of the system's own locales changes.
#   in-locale.sh LOCALE COMMAND...   (LOCALE such as de_DE.UTF-8)
# Called by ctest inside a Wine session (WINEPREFIX names its prefix).
set -euo pipefail
locale=$1
shift
base=${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}
export LOCPATH=${base%/}-locales
if [ ! -f "$LOCPATH/$locale/LC_TIME" ]; then
    # Made under a name of this run's own and renamed into place whole: tests
    # side by side may make the same locale at once, and none may see half
    # of it.
    mkdir -p "$LOCPATH"
    making=$LOCPATH/.$locale.$$
    rm -rf "$making"
    # Warnings about the locale's sources make localedef exit non-zero: what
    # counts is that the locale is there afterwards.
    localedef -c -i "${locale%%.*}" -f "${locale#*.}" "$making" >/dev/null 2>&1 || true
    if [ -f "$making/LC_TIME" ]; then
        mv -T "$making" "$LOCPATH/$locale" 2>/dev/null || rm -rf "$making"  # another run's came first
    fi
    rm -rf "$making"
    [ -f "$LOCPATH/$locale/LC_TIME" ] || { echo "Cannot make the locale $locale (is the package locales installed?)" >&2; exit 1; }
fi
exec env LC_ALL="$locale" "$@"
