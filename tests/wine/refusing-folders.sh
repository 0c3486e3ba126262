#!/usr/bin/env bash
# Runs the tests of saves where the file system refuses a step, in folders
# only the Linux side can make so (as root):
# - OMBRILUNE_FULL_DISK: a file system with no room left, a small tmpfs
#   filled up by the file Fuellung.bin;
# - OMBRILUNE_LOCKED_FOLDER: a folder that refuses new files while its
#   files may be written (chattr +i, or mounts where that is refused).
# Each holds two case folders, "Ein Name" (a settings file of its own) and
# "Zwei Namen" (one with the second name "Zweiter Name Ö.ini"), each with a
# copy of the program and a settings file of other tools' sections and the
# program's own. The variables hold their Windows paths, or "refused: " and
# why they could not be made, which the tests report when they skip.
# Everything is undone on exit, and leftovers of an ended run first.
#   refusing-folders.sh LOADER TEST-EXE GTEST-FILTER
# Called by ctest inside a Wine session (WINEPREFIX names its prefix).
set -uo pipefail
loader=$1 tests=$2 filter=$3
: "${WINEPREFIX:?run inside a Wine session (scripts/wine-session.sh)}"
bin=$(cd "$(dirname "$tests")" && pwd)
full="$bin/Volle Platte Ä"
locked="$bin/Gesperrter Ordner Ö"
cases=("Ein Name" "Zwei Namen")

undo() {
    local c f
    for c in "${cases[@]}"; do
        chattr -i "$locked/$c" 2>/dev/null
        # A folder's files before the folder.
        for f in "$locked/$c"/* "$locked/$c" "$full/$c"; do
            mountpoint -q "$f" 2>/dev/null && { umount "$f" || umount -l "$f"; }
        done
    done
    rm -rf "$full" "$locked"
}
undo
trap undo EXIT

windows() {
    local path=${1//\//\\}
    echo "Z:$path\\"
}

# Other tools' sections (about 30 KB) as the profile functions write them,
# then the program's own, into the file $1. Its size is a whole number of
# pages, so that on a full disk no byte more fits into it.
settings() {
    local i page own size
    page=$(getconf PAGESIZE)
    own=$'[Window]\r\nLeft=60\r\nTop=70\r\nWidth=430\r\nHeight=240\r\n[Start]\r\nWindowstart=0\r\n'
    for ((i = 0; i < 600; i++)); do
        printf '[Tool%d]\r\nPath=C:\\Tools\\%d\\tool.exe\r\nColour=12632256\r\n' "$i" "$i"
    done >"$1"
    size=$(($(stat -c %s "$1") + 16 + ${#own}))  # 16: the bytes of the padding section without its value
    printf '[Platz]\r\nRest=%s\r\n%s' "$(head -c $(((page - size % page) % page)) /dev/zero | tr '\0' x)" "$own" >>"$1"
}

# The program and its settings into the case folder $1.
put() {
    cp "$bin/${OMBRILUNE_PROGRAM:-Ombrilune.exe}" "$1/Ombrilune.exe" &&
        settings "$1/Ombrilune.ini" &&
        { [ "$(basename "$1")" != "Zwei Namen" ] || ln "$1/Ombrilune.ini" "$1/Zweiter Name Ö.ini"; }
}

# Prints the Windows path of the prepared folder, or why there is none.
prepare_full() {
    local c dir why
    for c in "${cases[@]}"; do
        dir="$full/$c"
        mkdir -p "$dir"
        why=$(mount -t tmpfs -o size=1m ombrilune-full "$dir" 2>&1) || { echo "refused: mount -t tmpfs: $why"; return; }
        put "$dir" || { echo "refused: the case folder $dir could not be filled"; return; }
        # Until no room is left: head fails then, as it should.
        head -c 2m /dev/zero >"$dir/Fuellung.bin" 2>/dev/null
        if echo x 2>/dev/null >"$dir/probe"; then
            echo "refused: room is left in $dir after filling it"
            return
        fi
        rm -f "$dir/probe"
    done
    windows "$full"
}

# Locks the folder $1: no new file in it, its files writable. chattr +i needs
# root outside any user namespace (the emulated 32-bit route runs in one);
# there the folder is mounted read-only over itself instead, each of its
# files writable over itself.
lock() {
    local f why
    why=$(chattr +i "$1" 2>&1) && return
    echo "chattr +i: $why"
    mount --bind "$1" "$1" || return
    for f in "$1"/*; do mount --bind "$f" "$f" || return; done
    mount -o remount,bind,ro "$1"
}

prepare_locked() {
    local c dir why
    for c in "${cases[@]}"; do
        dir="$locked/$c"
        mkdir -p "$dir"
        put "$dir" || { echo "refused: the case folder $dir could not be filled"; return; }
        why=$(lock "$dir" 2>&1) || { echo "refused: ${why//$'\n'/; }"; return; }
        if : 2>/dev/null >"$dir/probe"; then
            echo "refused: locking left $dir open to new files"
            return
        fi
    done
    windows "$locked"
}

OMBRILUNE_FULL_DISK=$(prepare_full)
OMBRILUNE_LOCKED_FOLDER=$(prepare_locked)
export OMBRILUNE_FULL_DISK OMBRILUNE_LOCKED_FOLDER
"$loader" "$tests" --gtest_filter="$filter"
