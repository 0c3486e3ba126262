#!/usr/bin/env bash
# Attaches a detached signature (DER, as the release ships it) to an exe, as
# the README tells anyone who rebuilds the release. osslsigncode's own check
# of the result is left to the caller, who verifies or compares.
#   bash attach.sh SIGNATURE IN.exe OUT.exe
set -uo pipefail
signature=$1 in=$2 out=$3
mkdir -p "$(dirname "$out")" && rm -f "$out" || exit 1
# osslsigncode 2.5 (Debian 12's) reads a detached signature only as PEM.
if grep -Eq '^osslsigncode (1\.|2\.[0-5])([^0-9]|$)' <<<"$(osslsigncode --version 2>&1)"; then
    openssl pkcs7 -inform DER -in "$signature" -out "$out.pem" || exit 1
    signature=$out.pem
fi
osslsigncode attach-signature -sigin "$signature" -in "$in" -out "$out" >"$out.log" 2>&1
rm -f "$out.pem"
[ -f "$out" ] || { echo "osslsigncode attach-signature made no $out:" >&2; cat "$out.log" >&2; exit 1; }
