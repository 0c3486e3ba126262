#!/usr/bin/env bash
# Makes the release archive of an exe that is built and checked already
# (scripts/release.sh does both, then this):
#   OUT/Ombrilune-<version>-win32.zip         the exe and a read-me in German and English
#   OUT/Ombrilune-<version>-win32.zip.sha256  its checksum (sha256sum -c checks it)
# Given a certificate (OMBRILUNE_SIGN_PKCS12 and the rest, see scripts/sign.sh)
# the exe in the archive is signed, and its signature alone,
# Ombrilune.exe.sig, lies in the archive beside it and in OUT beside the
# archive. The archive is reproducible: its entries carry the commit's date
# (or SOURCE_DATE_EPOCH) and nothing of the machine that made it. When
# anything fails, OUT is left empty.
#   bash scripts/release-archive.sh EXE VERSION OUT
set -euo pipefail
exe=$(realpath "$1")
version=$2
out=$(realpath -m "$3")
shown=$3
cd "$(dirname "$0")/.."

epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || { echo "Not a git checkout: set SOURCE_DATE_EPOCH to the release's date." >&2; exit 1; }
name=Ombrilune-$version-win32
stage=$out/stage
rm -rf "$out"
trap '[ -f "$out/$name.zip.sha256" ] || rm -rf "$out"' EXIT
mkdir -p "$stage/Ombrilune"

entries=(Ombrilune/Ombrilune.exe)
if [ -n "${OMBRILUNE_SIGN_PKCS12:-}" ]; then
    bash scripts/sign.sh "$exe" "$stage/Ombrilune/Ombrilune.exe" "$stage/Ombrilune/Ombrilune.exe.sig" \
        "Ombrilune $version" "$out.sign.log"
    entries+=(Ombrilune/Ombrilune.exe.sig)
else
    echo "Not signed: no certificate named (OMBRILUNE_SIGN_PKCS12)."
    cp "$exe" "$stage/Ombrilune/"
fi
# Read-mes as Windows' Notepad reads them everywhere: UTF-8 with a BOM, CRLF.
for text in LIESMICH.txt README.txt; do
    { printf '\xEF\xBB\xBF'; sed 's/$/\r/' "docs/release/$text"; } >"$stage/Ombrilune/$text"
done
chmod 644 "$stage"/Ombrilune/*
touch -d "@$epoch" "$stage"/Ombrilune/*

# -X: no owner or extra time stamps; -D: no folder entries; a fixed order; the
# time stamps are stored as local time, so the zone is fixed too.
(cd "$stage" && TZ=UTC zip -X -D -9 -q "../$name.zip" \
    "${entries[@]}" Ombrilune/LIESMICH.txt Ombrilune/README.txt)
[ ${#entries[@]} -eq 1 ] || cp -p "$stage/Ombrilune/Ombrilune.exe.sig" "$out/"
signed_size=$(stat -c %s "$stage/Ombrilune/Ombrilune.exe")
rm -rf "$stage"
(cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")

echo
echo "$shown/$name.zip ($(stat -c %s "$out/$name.zip") bytes; exe $signed_size bytes)"
cat "$out/$name.zip.sha256"
