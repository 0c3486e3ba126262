#!/usr/bin/env bash
# Tries the README's two commands as a newcomer would: in a fresh Debian root
# of the given release, as root, from a clean clone of this checkout's HEAD.
#   bash scripts/fresh-debian.sh 12|13 [COMMAND]
# COMMAND runs in the clone instead of the two commands (for a closer look).
# The root is made once from the mirror this machine's apt uses (minbase and
# git) and kept in build/fresh-debian/<release>; each run works on a layer
# over it that is thrown away afterwards, so nothing else stays behind. The
# root is entered by pivoting into it in namespaces of its own: a plain
# chroot would forbid the user namespace that the 32-bit route needs. Not part
# of the test command: run it when the set-up, the toolchain or a test that
# reads Wine changes. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/quiet-step.sh

case ${1:-} in
    12) release=bookworm ;;
    13) release=trixie ;;
    *) echo "usage: bash scripts/fresh-debian.sh 12|13 [COMMAND]" >&2; exit 2 ;;
esac
command=${2:-'bash scripts/run.sh && bash scripts/test.sh'}
[ "$(id -u)" = 0 ] || { echo "Run it as root." >&2; exit 2; }

top=$PWD/build/fresh-debian
base=$top/$1
run=$top/$1-run
mkdir -p "$top"
QUIET_STEP_LOG=$top/$1-setup.log
: >"$QUIET_STEP_LOG"
todo="Run the command as root on Debian, with Debian's package archive in reach"

if [ ! -f "$base/.complete" ]; then
    command -v debootstrap >/dev/null || {
        quiet_step "Reading the package lists (apt-get update)" "$todo" apt-get update
        quiet_step "Installing debootstrap" "$todo" \
            env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
    }
    # Debian's own mirror, as this system's apt knows it.
    mirror=$(apt-get indextargets --format '$(LABEL) $(REPO_URI)' 2>/dev/null |
             awk '$1 == "Debian" { print $2; exit }')
    [ -n "$mirror" ] || step_failed "Finding the Debian mirror in the system's apt sources" "$todo"
    echo "Making a Debian $1 root from $mirror (first time only)..."
    rm -rf "$base"
    quiet_step "Making the Debian $1 root (debootstrap)" "$todo" \
        debootstrap --variant=minbase --include=git,ca-certificates "$release" "$base" "$mirror"
    touch "$base/.complete"
fi

# A layer over the cached root, and a clean clone of HEAD in it.
cleanup() { umount -R "$run/root" 2>/dev/null || true; rm -rf "$run"; }
cleanup
trap cleanup EXIT
mkdir -p "$run"/{upper,work,root}
log=$top/$1.log
echo "Running '$command' in a fresh Debian $1 root; its output goes to $log"
start=$SECONDS
rc=0
# New mount and process namespaces: every process of the run ends with it.
unshare --mount --pid --fork --propagation private bash -euc '
    base=$1 run=$2 repo=$3 command=$4
    root=$run/root
    mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$root"
    git clone -q --no-local "$repo" "$root/root/ombrilune"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    mkdir -p "$root/.oldroot"
    cd "$root"
    pivot_root . .oldroot
    umount -l /.oldroot
    cd /root/ombrilune
    exec env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "$command"
' _ "$base" "$run" "$PWD" "$command" >"$log" 2>&1 || rc=$?
echo "Ended after $((SECONDS - start)) s with exit code $rc:"
tail -n 15 "$log"
exit $rc
