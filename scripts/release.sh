#!/usr/bin/env bash
# Builds the release archive of the shipped 32-bit program:
#   build/release/Ombrilune-<version>-win32.zip       the exe and a read-me in German and English
#   build/release/Ombrilune-<version>-win32.zip.sha256 its checksum (sha256sum -c checks it)
# The exe is the one the i686-w64-mingw32 build makes and tests; the archive is
# reproducible too (scripts/release-archive.sh). Given a code-signing
# certificate, the exe is signed, and its signature lies beside the archive
# as build/release/Ombrilune.exe.sig (scripts/sign.sh names what it needs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build/i686-w64-mingw32
cmake --preset i686-w64-mingw32 -DOMBRILUNE_TESTS=ON >/dev/null
cmake --build --preset i686-w64-mingw32 --target Ombrilune
# What ships must be lean and reproducible.
ctest --test-dir "$build/tests/shipped" --output-on-failure

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
bash scripts/release-archive.sh "$build/bin/Ombrilune.exe" "$version" build/release
