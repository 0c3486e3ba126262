# Sourced: runs 32-bit Windows programs on a machine whose kernel cannot
# execute 32-bit x86 code. Debian's own 32-bit Wine then runs with its 32-bit
# parts handed to qemu-i386, registered for 32-bit programs only inside a
# private user and mount namespace: nothing outside it changes.
#   emulated_32bit_prepare    fetches qemu-i386 once (build/qemu/qemu-i386)
#   emulated_32bit COMMAND... runs COMMAND where 32-bit programs run emulated
# Needs quiet-step.sh and QUIET_STEP_LOG set.

EMULATED_32BIT_DIR=$PWD/build/qemu
EMULATED_32BIT_QEMU=$EMULATED_32BIT_DIR/qemu-i386

emulated_32bit_prepare() {
    emulated_32bit_usable || emulated_32bit_fetch
    # Mounting binfmt_misc in a user namespace needs Linux 6.7 or newer.
    quiet_step "Running Wine's 32-bit loader through qemu-i386 in a private namespace" \
        "This needs Linux 6.7 or newer with user namespaces allowed" \
        emulated_32bit /usr/lib/wine/wine --version
}

# Debian 12's qemu-i386 (7.2) ignores MAP_FIXED_NOREPLACE, and every Wine
# process then spins for most of a minute: version 8 or newer only. Debian 13
# has a static build in its package qemu-user; only that one file is kept.
emulated_32bit_fetch() {
    local what="Preparing qemu-i386 for the 32-bit programs"
    [ "$(dpkg --print-architecture)" = amd64 ] ||
        step_failed "$what: only an amd64 machine is provided for" "Run the tests on an amd64 machine, or on one that runs 32-bit programs"
    quiet_step "$what: a private user and mount namespace" \
        "The kernel must allow user namespaces (kernel.unprivileged_userns_clone, user.max_user_namespaces)" \
        unshare --user --map-root-user --mount --propagation private true
    # Debian's own mirror, as this system's apt knows it: no host is written
    # down here.
    local mirror
    mirror=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 2>/dev/null |
             awk '$1 == "Debian" { print $2; exit }')
    [ -n "$mirror" ] ||
        step_failed "$what: finding the Debian mirror in the system's apt sources" "Add Debian's package archive to apt's sources"
    # apt with a configuration of its own: the system's package state and
    # lists stay as they are.
    local apt=$EMULATED_32BIT_DIR/apt
    rm -rf "$apt"
    mkdir -p "$apt"/{state/lists/partial,cache/archives/partial,parts,deb}
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" >"$apt/sources.list"
    local options=(-o "Dir::State=$apt/state" -o "Dir::State::status=/dev/null"
                   -o "Dir::Cache=$apt/cache" -o "Dir::Etc::SourceList=$apt/sources.list"
                   -o "Dir::Etc::SourceParts=$apt/parts" -o "APT::Architectures::=amd64"
                   -o "APT::Sandbox::User=root")
    quiet_step "$what: reading Debian 13's package list" "Check that $mirror can be reached" \
        apt-get "${options[@]}" update
    quiet_step "$what: downloading the package qemu-user" "Check that $mirror can be reached" \
        bash -c 'cd "$1/deb" && shift && apt-get "$@" download qemu-user' _ "$apt" "${options[@]}"
    quiet_step "$what: taking qemu-i386 out of the package" "Run the command again" \
        bash -c 'dpkg-deb --fsys-tarfile "$1"/deb/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 >"$2.part"' \
        _ "$apt" "$EMULATED_32BIT_QEMU"
    chmod +x "$EMULATED_32BIT_QEMU.part"
    mv "$EMULATED_32BIT_QEMU.part" "$EMULATED_32BIT_QEMU"
    rm -rf "$apt"
    emulated_32bit_usable ||
        step_failed "$what: the downloaded qemu-i386 is not version 8 or newer" "See $QUIET_STEP_LOG"
    return 0
}

emulated_32bit_usable() {
    local version
    version=$("$EMULATED_32BIT_QEMU" --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\)\..*/\1/p')
    [ -n "$version" ] && [ "$version" -ge 8 ]
}

# binfmt_misc entry for 32-bit x86 ELF programs. With flag F the kernel opens
# qemu now, so the path is used only here (it must hold no ":").
emulated_32bit() {
    case $EMULATED_32BIT_QEMU in *:*)
        step_failed "Running 32-bit programs through qemu-i386: the path $EMULATED_32BIT_QEMU holds a \":\"" "Check out the project where its path has none";;
    esac
    local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    OMBRILUNE_EMULATED_32BIT=1 unshare --user --map-root-user --mount --propagation private \
        bash -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc &&
                 printf "%s" "$1" >/proc/sys/fs/binfmt_misc/register || exit 125
                 shift; exec "$@"' \
        _ ":qemu-i386:M::$magic:$mask:$EMULATED_32BIT_QEMU:F" "$@"
}
