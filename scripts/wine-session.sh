# Sourced: a Wine prefix of the project's own and, where asked for, a private
# X screen with Wine's virtual desktop (own taskbar and notification area).
#   wine_session PREFIX [desktop]
# Sets WINEPREFIX, DISPLAY and WINE64; ends the session's processes on exit.

WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=$WINE64

wine_session() {
    local prefix=$1 mode=${2:-}
    export WINEPREFIX=$prefix
    if [ "$mode" = desktop ] || [ -z "${DISPLAY:-}" ]; then
        local n=60
        while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        WINE_SESSION_XVFB=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
        mode=desktop
    fi
    trap wine_session_end EXIT
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Preparing the Wine prefix $WINEPREFIX (first time only)..."
        mkdir -p "$WINEPREFIX"
        "$WINE64" wineboot -i >/dev/null 2>&1 || true
    fi
    # A virtual desktop has a taskbar and a notification area of its own, and
    # hiding a window costs no 2 s wait there as it does on a bare X screen.
    if [ "$mode" = desktop ]; then
        "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
        "$WINE64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    else
        "$WINE64" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
    fi
    wineserver -k 2>/dev/null || true  # a running desktop would keep the old setting
    wineserver -p
    # Start Wine's own services now, with no pipe of ours inherited: a service
    # holding a test's output pipe open would make the test look hung.
    "$WINE64" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

wine_session_end() {
    wineserver -k 2>/dev/null || true
    [ -n "${WINE_SESSION_XVFB:-}" ] && kill "$WINE_SESSION_XVFB" 2>/dev/null || true
}

# Can this machine run 32-bit programs under Wine at native speed? Not where
# the kernel cannot execute 32-bit code; nor through an emulator registered for
# it, which takes about a minute for every start of a program.
wine_runs_32bit() {
    grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null && return 1
    [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}
