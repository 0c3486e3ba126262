#!/usr/bin/env bash
# Builds the release archive of the shipped 32-bit program:
#   build/release/Ombrilune-<version>-win32.zip       the exe and a read-me in German and English
#   build/release/Ombrilune-<version>-win32.zip.sha256 its checksum (sha256sum -c checks it)
# The exe is the one the i686-w64-mingw32 build makes and tests; the archive is
# reproducible too: its entries carry the commit's date (or SOURCE_DATE_EPOCH)
# and nothing of the machine that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build/i686-w64-mingw32
cmake --preset i686-w64-mingw32 -DOMBRILUNE_TESTS=ON >/dev/null
cmake --build --preset i686-w64-mingw32 --target Ombrilune
# What ships must be lean and reproducible.
ctest --test-dir "$build/tests/shipped" --output-on-failure

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || { echo "Not a git checkout: set SOURCE_DATE_EPOCH to the release's date." >&2; exit 1; }
name=Ombrilune-$version-win32
out=build/release
stage=$out/stage
rm -rf "$out"
mkdir -p "$stage/Ombrilune"

cp "$build/bin/Ombrilune.exe" "$stage/Ombrilune/"
# Read-mes as Windows' Notepad reads them everywhere: UTF-8 with a BOM, CRLF.
for text in LIESMICH.txt README.txt; do
    { printf '\xEF\xBB\xBF'; sed 's/$/\r/' "docs/release/$text"; } >"$stage/Ombrilune/$text"
done
chmod 644 "$stage"/Ombrilune/*
touch -d "@$epoch" "$stage"/Ombrilune/*

# -X: no owner or extra time stamps; -D: no folder entries; a fixed order; the
# time stamps are stored as local time, so the zone is fixed too.
(cd "$stage" && TZ=UTC zip -X -D -9 -q "../$name.zip" \
    Ombrilune/Ombrilune.exe Ombrilune/LIESMICH.txt Ombrilune/README.txt)
(cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")
rm -rf "$stage"

echo
echo "$out/$name.zip ($(stat -c %s "$out/$name.zip") bytes; exe $(stat -c %s "$build/bin/Ombrilune.exe") bytes)"
cat "$out/$name.zip.sha256"
