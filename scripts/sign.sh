#!/usr/bin/env bash
# Signs a Windows exe with Authenticode (SHA-256) and writes its signature
# alone beside it: the PKCS#7 blob (DER) that turns the exe as built into the
# signed one, for anyone who rebuilds the same source to attach and compare.
#   OMBRILUNE_SIGN_PKCS12=<PKCS#12 file: certificate, its chain, the key>
#   OMBRILUNE_SIGN_PASSWORD_FILE=<file whose first line is its password>
#   OMBRILUNE_SIGN_TIMESTAMP_URL=<RFC 3161 time-stamp server> (optional)
#   OMBRILUNE_SIGN_CAFILE=<root certificate(s)> (optional: only where neither
#       the PKCS#12 file nor the system's certificates hold the root)
#   bash scripts/sign.sh IN.exe SIGNED.exe SIGNATURE DESCRIPTION LOG
# A failure says which in one line and leaves neither SIGNED.exe nor
# SIGNATURE behind; the tools' own output goes to LOG. The password is only
# ever read from its file, by the tools themselves: never an argument.
set -euo pipefail
in=$1 signed=$2 signature=$3 description=$4 log=$5

fail() {
    echo "Signing failed: $*" >&2
    exit 1
}

command -v osslsigncode >/dev/null || fail "osslsigncode is missing (bash scripts/setup.sh installs it)"
command -v openssl >/dev/null || fail "openssl is missing (bash scripts/setup.sh installs it)"
p12=${OMBRILUNE_SIGN_PKCS12:-}
password=${OMBRILUNE_SIGN_PASSWORD_FILE:-}
timestamp=${OMBRILUNE_SIGN_TIMESTAMP_URL:-}
[ -n "$p12" ] || fail "no certificate named (OMBRILUNE_SIGN_PKCS12)"
[ -f "$p12" ] && [ -r "$p12" ] || fail "cannot read the certificate file $p12 (OMBRILUNE_SIGN_PKCS12)"
[ -n "$password" ] || fail "no password file named (OMBRILUNE_SIGN_PASSWORD_FILE)"
[ -f "$password" ] && [ -r "$password" ] ||
    fail "cannot read the password file $password (OMBRILUNE_SIGN_PASSWORD_FILE)"

rm -f "$signed" "$signature"
mkdir -p "$(dirname "$log")"
: >"$log"
# Everything half-made stays in here, beside the result, and goes with it.
work=$(mktemp -d "$(dirname "$signed")/.signing.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The certificates alone, never the key: to tell a wrong password or an
# unusable certificate apart before osslsigncode, which signs with an expired
# one all the same. Files made by older tools need OpenSSL 3's legacy ciphers.
certificates() {
    openssl pkcs12 -in "$p12" -passin "file:$password" -nokeys "$@" 2>>"$log" ||
        openssl pkcs12 -legacy -in "$p12" -passin "file:$password" -nokeys "$@" 2>>"$log"
}
if ! certificates -out "$work/chain.pem"; then
    grep -qi 'invalid password\|mac verify' "$log" && fail "wrong password for $p12 (read from $password)"
    fail "$p12 is not a PKCS#12 file that openssl can read (details: $log)"
fi
certificates -clcerts -out "$work/signer.pem" && grep -q 'BEGIN CERTIFICATE' "$work/signer.pem" ||
    fail "$p12 holds no certificate that belongs to its key (details: $log)"
subject=$(openssl x509 -in "$work/signer.pem" -noout -subject -nameopt RFC2253 | sed 's/^subject=//')
from=$(openssl x509 -in "$work/signer.pem" -noout -startdate | sed 's/^notBefore=//')
until=$(openssl x509 -in "$work/signer.pem" -noout -enddate | sed 's/^notAfter=//')
openssl x509 -in "$work/signer.pem" -noout -checkend 0 >/dev/null ||
    fail "the certificate of $subject expired on $until"
[ "$(date -d "$from" +%s)" -le "$(date +%s)" ] ||
    fail "the certificate of $subject is not valid before $from"
uses=$(openssl x509 -in "$work/signer.pem" -noout -ext extendedKeyUsage 2>>"$log" | sed 1d) ||
    fail "openssl could not read the certificate's uses (details: $log)"
[ -z "$uses" ] || grep -q 'Code Signing' <<<"$uses" ||
    fail "the certificate of $subject is not for code signing (it is for $(sed 's/^ *//' <<<"$uses" | paste -sd,))"

options=(-h sha256 -n "$description")
if [ -n "$timestamp" ]; then
    options+=(-ts "$timestamp")
    hint=" (is the time-stamp server $timestamp in reach?)"
else
    hint=
fi
echo "== osslsigncode sign ${options[*]}" >>"$log"
osslsigncode sign -pkcs12 "$p12" -readpass "$password" "${options[@]}" -in "$in" -out "$work/signed.exe" \
    >>"$log" 2>&1 || fail "osslsigncode could not sign $in$hint (details: $log)"

# Checked as anyone would check it: against the roots the certificate leads
# to (in the PKCS#12 file, named, or the system's). Revocation is Windows'
# business when the exe starts, and needs no network here.
cat "$work/chain.pem" ${OMBRILUNE_SIGN_CAFILE:+"$OMBRILUNE_SIGN_CAFILE"} >"$work/roots.pem"
[ ! -f /etc/ssl/certs/ca-certificates.crt ] || cat /etc/ssl/certs/ca-certificates.crt >>"$work/roots.pem"
checks=(-CAfile "$work/roots.pem" -TSA-CAfile "$work/roots.pem")
# (osslsigncode 2.9 ends its help with an error code.)
! grep -q -- -ignore-cdp <<<"$(osslsigncode verify --help 2>&1)" || checks+=(-ignore-cdp)
echo "== osslsigncode verify" >>"$log"
osslsigncode verify "${checks[@]}" -in "$work/signed.exe" >>"$log" 2>&1 ||
    fail "the signed exe does not verify against the certificate's root (name the root in OMBRILUNE_SIGN_CAFILE if the PKCS#12 file lacks it; details: $log)"

# The signature alone. osslsigncode 2.5 extracts a PE's signature with the
# header of its certificate table, later ones as DER; both write the same PEM,
# and 2.5 reads a detached signature only as PEM.
osslsigncode extract-signature -pem -in "$work/signed.exe" -out "$work/signature.pem" >>"$log" 2>&1 &&
    openssl pkcs7 -in "$work/signature.pem" -outform DER -out "$work/signature.der" 2>>"$log" ||
    fail "could not take the signature out of the signed exe (details: $log)"
# What the signature is for: attached to the exe as built, it gives the
# signed exe byte for byte.
osslsigncode attach-signature -CAfile "$work/roots.pem" -sigin "$work/signature.pem" \
    -in "$in" -out "$work/attached.exe" >>"$log" 2>&1 || true
cmp -s "$work/attached.exe" "$work/signed.exe" ||
    fail "the signature attached to $in does not give the signed exe (details: $log)"

mv "$work/signed.exe" "$signed"
mv "$work/signature.der" "$signature"
echo "Signed by $subject (valid until $until): the signature adds $(($(stat -c %s "$signed") - $(stat -c %s "$in"))) bytes."
if [ -n "$timestamp" ]; then
    echo "Time-stamped by $timestamp."
else
    echo "No time stamp: no time-stamp server named (OMBRILUNE_SIGN_TIMESTAMP_URL). Windows takes the signature as valid only until $until."
fi
