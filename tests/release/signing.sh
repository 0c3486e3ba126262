#!/usr/bin/env bash
# Checks of the signed release, with throwaway certificates made here, in the
# build folder: a root and under it a code-signing certificate, an expired
# one, one for web servers only and one for time stamps. Nothing secret is
# kept anywhere else.
#   bash signing.sh CHECK EXE VERSION WORK
# CHECK is one of:
#   signed    makes the certificates and, from EXE, the signed release in WORK
#             (the other checks use both); its exe verifies and names the program
#   timestamped  with a time-stamp server named, the signature carries its
#             time stamp
#   tampered  one changed byte, or the signature on another build, fails
#   failures  a wrong password or an unusable certificate says why in one
#             line and leaves nothing behind
set -uo pipefail
check=$1 exe=$2 version=$3 work=$4
top=$(cd "$(dirname "$0")/../.." && pwd)
certificates=$work/certificates
release=$work/release
zip=$release/Ombrilune-$version-win32.zip
signed=$work/unpacked/Ombrilune/Ombrilune.exe
password="throwaway test password"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

make_certificates() {
    rm -rf "$certificates"
    mkdir -p "$certificates"
    cd "$certificates" || exit 1
    cat >ca.cnf <<'EOF'
[ca]
default_ca = test
[test]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
[any]
commonName = supplied
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
[time-stamps]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
[tsa]
serial = time-stamp-serial
signer_cert = time-stamps.pem
signer_key = time-stamps.key
certs = root.pem
default_policy = 1.2.3.4.1
signer_digest = sha256
digests = sha256
accuracy = secs:1
[req]
distinguished_name = dn
[dn]
EOF
    : >index.txt
    echo 01 >serial
    echo 01 >time-stamp-serial
    printf '%s\n' "$password" >password
    printf 'not the %s\n' "$password" >wrong-password
    # certificate NAME SUBJECT EXTENSIONS START END [ISSUER]
    certificate() {
        openssl req -new -newkey rsa:2048 -nodes -keyout "$1.key" -subj "/CN=$2" -config ca.cnf -out "$1.csr" &&
            if [ -z "${6:-}" ]; then
                openssl ca -batch -config ca.cnf -selfsign -keyfile "$1.key" -in "$1.csr" -extensions "$3" \
                    -startdate "$4" -enddate "$5" -notext -out "$1.pem"
            else
                openssl ca -batch -config ca.cnf -cert "$6.pem" -keyfile "$6.key" -in "$1.csr" -extensions "$3" \
                    -startdate "$4" -enddate "$5" -notext -out "$1.pem"
            fi &&
            if [ -n "${6:-}" ]; then
                openssl pkcs12 -export -in "$1.pem" -inkey "$1.key" -certfile "$6.pem" -passout file:password \
                    -out "$1.p12"
            fi
    }
    {
        certificate root "Ombrilune Test Root" root 20200101000000Z 20991231235959Z &&
            certificate signer "Ombrilune Test Signer" signer 20200101000000Z 20991231235959Z root &&
            certificate expired "Ombrilune Expired Signer" signer 20200101000000Z 20210101000000Z root &&
            certificate server "Ombrilune Web Server" server 20200101000000Z 20991231235959Z root &&
            certificate time-stamps "Ombrilune Test Time Stamps" time-stamps 20200101000000Z 20991231235959Z root
    } >openssl.log 2>&1 || fail "openssl could not make the test certificates: see $certificates/openssl.log"
    cd - >/dev/null || exit 1
}

# release OUT PKCS12 PASSWORD-FILE [TIME-STAMP-SERVER]: the release
# command's archive step, with that certificate.
release() {
    env -u OMBRILUNE_SIGN_CAFILE OMBRILUNE_SIGN_TIMESTAMP_URL="${4:-}" \
        OMBRILUNE_SIGN_PKCS12="$2" OMBRILUNE_SIGN_PASSWORD_FILE="$3" bash "$top/scripts/release-archive.sh" "$exe" "$version" "$1"
}

# Fails when the password is in one of the files given.
password_shown_in() {
    ! grep -Fq "$password" "$@" || fail "the password shows in $(grep -Fl "$password" "$@" | tr '\n' ' ')"
}

verify() {
    osslsigncode verify -CAfile "$certificates/root.pem" -in "$1"
}

check_signed() {
    make_certificates
    rm -rf "$work/unpacked"
    release "$release" "$certificates/signer.p12" "$certificates/password" >"$work/release.out" 2>&1
    local rc=$?
    cat "$work/release.out"
    [ $rc -eq 0 ] || fail "the release with a valid certificate failed"
    grep -q '^No time stamp' "$work/release.out" || fail "the release did not say that the signature has no time stamp"
    password_shown_in "$work/release.out" "$release.sign.log"

    [ -f "$zip" ] && [ -f "$zip.sha256" ] && [ -f "$release/Ombrilune.exe.sig" ] ||
        fail "the release lacks the archive, its checksum or the signature beside it: $(ls "$release")"
    (cd "$release" && sha256sum --quiet -c "$(basename "$zip").sha256") || fail "the checksum does not fit the archive"
    local expected entries
    expected=$(printf '%s\n' Ombrilune/Ombrilune.exe Ombrilune/Ombrilune.exe.sig Ombrilune/LIESMICH.txt \
        Ombrilune/README.txt)
    entries=$(unzip -Z1 "$zip")
    [ "$entries" = "$expected" ] || fail "the archive holds"$'\n'"$entries"$'\n'"instead of"$'\n'"$expected"
    unzip -q -d "$work/unpacked" "$zip" || fail "the archive does not unpack"
    password_shown_in "$work"/unpacked/Ombrilune/*
    cmp "$work/unpacked/Ombrilune/Ombrilune.exe.sig" "$release/Ombrilune.exe.sig" ||
        fail "the signature in the archive is not the one beside it"
    openssl pkcs7 -inform DER -in "$release/Ombrilune.exe.sig" -noout ||
        fail "Ombrilune.exe.sig is not a PKCS#7 signature in DER"

    echo "== osslsigncode verify -CAfile <the test root> -in <the signed exe>"
    verify "$signed" >"$work/verify.out" 2>&1
    rc=$?
    cat "$work/verify.out"
    [ $rc -eq 0 ] || fail "osslsigncode does not accept the signed exe against the test root"
    grep -Eq "Text description: Ombrilune $version *\$" "$work/verify.out" ||
        fail "the signature does not name the program and its version (Ombrilune $version)"
    grep -q 'Subject: .*Ombrilune Test Signer' "$work/verify.out" || fail "the signature does not name its signer"
    echo "The signature adds $(($(stat -c %s "$signed") - $(stat -c %s "$exe"))) bytes to the exe."
}

# With a time-stamp server named (one on this machine), the signature carries
# its time stamp, and still gives the signed exe back from the exe as built.
check_timestamped() {
    [ -f "$certificates/time-stamps.pem" ] || fail "no test certificates: the check 'signed' makes them"
    local out=$work/timestamped port_file=$work/time-stamp-server.port
    rm -rf "$out" "$port_file" "$work/unpacked-timestamped"
    python3 "$(dirname "$0")/TimeStampServer.py" "$certificates" "$port_file" >"$work/time-stamp-server.log" 2>&1 &
    time_stamp_server=$!
    trap 'kill "$time_stamp_server" 2>/dev/null' EXIT
    for _ in $(seq 100); do [ -s "$port_file" ] && break; sleep 0.1; done
    [ -s "$port_file" ] || fail "the time-stamp server did not start: see $work/time-stamp-server.log"
    local url
    url=http://127.0.0.1:$(cat "$port_file")/
    release "$out" "$certificates/signer.p12" "$certificates/password" "$url" >"$work/timestamped.out" 2>&1
    local rc=$?
    cat "$work/timestamped.out"
    [ $rc -eq 0 ] || fail "the release with a time-stamp server failed"
    grep -Fq "Time-stamped by $url" "$work/timestamped.out" || fail "the release did not name the time-stamp server"
    unzip -q -d "$work/unpacked-timestamped" "$out/$(basename "$zip")" || fail "the archive does not unpack"
    local exe_signed=$work/unpacked-timestamped/Ombrilune/Ombrilune.exe
    osslsigncode verify -CAfile "$certificates/root.pem" -TSA-CAfile "$certificates/root.pem" -in "$exe_signed" \
        >"$work/timestamped.verify" 2>&1 || { cat "$work/timestamped.verify"; fail "the time-stamped exe does not verify"; }
    grep -E 'Timestamp (time|Server Signature verification)' "$work/timestamped.verify"
    grep -q 'Timestamp Server Signature verification: ok' "$work/timestamped.verify" ||
        fail "the signature carries no time stamp that verifies"
    bash "$(dirname "$0")/attach.sh" "$out/Ombrilune.exe.sig" "$exe" "$work/timestamped-attached.exe" &&
        cmp "$work/timestamped-attached.exe" "$exe_signed" ||
        fail "the time-stamped signature attached to the exe as built does not give the signed exe"
}

check_tampered() {
    [ -f "$signed" ] || fail "no signed exe: the check 'signed' makes it"
    local tampered=$work/tampered
    rm -rf "$tampered"
    mkdir -p "$tampered"
    # One byte of the code, changed after signing.
    cp "$signed" "$tampered/changed-byte.exe"
    python3 - "$tampered/changed-byte.exe" <<'EOF' || fail "could not change a byte"
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(0x1000)
    byte = f.read(1)[0]
    f.seek(0x1000)
    f.write(bytes([byte ^ 0x01]))
EOF
    # Another build: the next version's, as it differs in its version text
    # alone, with this release's signature attached.
    python3 - "$exe" "$tampered/other-build.exe" "$version" <<'EOF' || fail "could not make the other build"
import sys
data = open(sys.argv[1], 'rb').read()
text = sys.argv[3].encode('utf-16-le')
other = (sys.argv[3][:-1] + str((int(sys.argv[3][-1]) + 1) % 10)).encode('utf-16-le')
if text not in data:
    sys.exit('no version text ' + sys.argv[3] + ' in ' + sys.argv[1])
open(sys.argv[2], 'wb').write(data.replace(text, other))
EOF
    local attached=$tampered/other-build-with-the-signature.exe
    bash "$(dirname "$0")/attach.sh" "$release/Ombrilune.exe.sig" "$tampered/other-build.exe" "$attached"

    local failed=0 case
    for case in "$tampered/changed-byte.exe" "$attached"; do
        if [ ! -f "$case" ]; then
            echo "PASS $(basename "$case"): osslsigncode attached no signature to it"
        elif cmp -s "$case" "$signed"; then
            echo "FAIL $(basename "$case") equals the signed exe"
            failed=1
        elif verify "$case" >"$case.verify" 2>&1; then
            echo "FAIL $(basename "$case") verifies:"
            cat "$case.verify"
            failed=1
        else
            echo "PASS $(basename "$case") fails verification:"
            grep -Ei 'digest|mismatch|failed' "$case.verify" | sed 's/^/    /'
        fi
    done
    [ $failed -eq 0 ] || fail "a changed exe passes for the signed one"
}

check_failures() {
    [ -f "$certificates/root.pem" ] || fail "no test certificates: the check 'signed' makes them"
    # A PATH with every command but osslsigncode.
    local without=$work/without-osslsigncode dir
    rm -rf "$without"
    mkdir -p "$without"
    IFS=: read -ra dirs <<<"$PATH"
    for dir in "${dirs[@]}"; do
        # The first of a name on the PATH stays; ln refuses the later ones.
        [ -d "$dir" ] && find "$dir" -maxdepth 1 ! -type d ! -name osslsigncode -exec ln -s -t "$without" {} + 2>/dev/null
    done

    # A folder of its own: the other checks sign beside it at the same time.
    local failed=0 own=$work/failures
    local out=$own/failed
    mkdir -p "$own"
    # what is wrong | PKCS#12 file | password file | PATH | the message names
    local cases=(
        "wrong password|signer.p12|wrong-password|$PATH|wrong password for"
        "expired certificate|expired.p12|password|$PATH|the certificate of CN=Ombrilune Expired Signer expired on"
        "certificate for web servers|server.p12|password|$PATH|is not for code signing"
        "osslsigncode missing|signer.p12|password|$without|osslsigncode is missing"
    )
    local line what p12 pass path names
    for line in "${cases[@]}"; do
        IFS='|' read -r what p12 pass path names <<<"$line"
        rm -rf "$out" "$out.sign.log"
        PATH=$path release "$out" "$certificates/$p12" "$certificates/$pass" >"$out.stdout" 2>"$out.stderr"
        local rc=$? message
        message=$(cat "$out.stderr")
        if [ $rc -eq 0 ]; then
            echo "FAIL $what: the release succeeded"
            failed=1
        elif [ "$(wc -l <"$out.stderr")" -ne 1 ] || [[ $message != "Signing failed: "*"$names"* ]]; then
            echo "FAIL $what: the release said"
            sed 's/^/    /' "$out.stderr"
            echo "  instead of one line \"Signing failed: ...$names...\""
            failed=1
        elif [ -e "$out" ] || [ -n "$(find "$own" -name '.signing.*')" ]; then
            echo "FAIL $what: left behind $({ find "$out"; find "$own" -name '.signing.*'; } 2>/dev/null | tr '\n' ' ')"
            failed=1
        else
            echo "PASS $what: $message"
        fi
        password_shown_in "$out.stdout" "$out.stderr" $([ -f "$out.sign.log" ] && echo "$out.sign.log")
    done
    [ $failed -eq 0 ] || fail "a failed signing did not say why in one line, or left something behind"
}

case $check in
    signed | timestamped | tampered | failures) "check_$check" ;;
    *) fail "no check named $check" ;;
esac
