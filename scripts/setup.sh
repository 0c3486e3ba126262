#!/usr/bin/env bash
# Installs what building and testing need, on Debian 12 or 13, as root. Quick
# when everything is there already.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quiet-step.sh

# fonts-wine: the Marlett font of Wine's caption buttons. libclang-rt-dev: the
# fuzzers' sanitizer runtime of the release's own clang (clang-14 on Debian 12,
# clang-19 on 13), named without a version as clang itself is. python3: the
# icon's artwork script, which a test runs. osslsigncode and openssl: the
# release's Authenticode signature and its tests' throwaway certificates;
# unzip: those tests read the archive as a user would. locales: the sources
# from which the week-number tests make the locales they run in.
packages=(cmake ninja-build g++ clang libclang-rt-dev python3
          g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest
          wine wine64 wine32:i386 fonts-wine xvfb x11-utils xdotool imagemagick zip
          osslsigncode openssl unzip locales)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
mkdir -p build
QUIET_STEP_LOG=build/setup.log
: >"$QUIET_STEP_LOG"
todo="Run the command as root on Debian 12 or 13, with Debian's package archive in reach"
dpkg --print-foreign-architectures | grep -qx i386 ||
    quiet_step "Adding the i386 architecture" "$todo" dpkg --add-architecture i386
quiet_step "Reading the package lists (apt-get update)" "$todo" apt-get update
quiet_step "Installing the packages" "$todo" \
    env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
