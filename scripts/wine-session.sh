# Sourced: a Wine prefix of the project's own and, where asked for, a private
# X screen with Wine's virtual desktop (own taskbar and notification area).
#   wine_session PREFIX [desktop]
# Sets WINEPREFIX, DISPLAY and WINE64; ends the session's processes on exit.
# The set-up steps write their output to PREFIX.log; a failing one says so.

source "$(dirname "${BASH_SOURCE[0]}")/quiet-step.sh"

WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=$WINE64

# Written last when a prefix is made: a prefix without it is half-made.
WINE_PREFIX_MARKER=prefix-complete
WINE_AGAIN="Run the command again"
WINE_AFRESH="Run the command again: it makes the Wine prefix afresh"

wine_session() {
    local mode=${2:-}
    export WINEPREFIX=$1
    mkdir -p "$(dirname "$WINEPREFIX")"
    QUIET_STEP_LOG=$WINEPREFIX.log
    : >"$QUIET_STEP_LOG"
    trap wine_session_end EXIT
    if [ "$mode" = desktop ] || [ -z "${DISPLAY:-}" ]; then
        wine_screen
        mode=desktop
    fi
    wine_prefix_complete || wine_prefix_make
    wine_desktop_setting "$mode"
    quiet_step "Starting the Wine server" "$WINE_AGAIN" wineserver -p
    # Start Wine's own services now, with no pipe of ours inherited: a service
    # holding a test's output pipe open would make the test look hung.
    quiet_step "Starting Wine's services" "$WINE_AGAIN" "$WINE64" cmd.exe /c exit
}

# A private X screen. Xvfb picks a free display number itself and writes it
# once it accepts connections, so two sessions never race for one number.
wine_screen() {
    local number=$WINEPREFIX.display
    rm -f "$number"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >>"$QUIET_STEP_LOG" 2>&1 &
    WINE_SESSION_XVFB=$!
    for _ in $(seq 100); do
        grep -q '^[0-9]' "$number" 2>/dev/null && break
        kill -0 "$WINE_SESSION_XVFB" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^[0-9]' "$number" 2>/dev/null ||
        step_failed "Starting a virtual X screen (Xvfb)" "Check that the package xvfb is installed"
    export DISPLAY=":$(cat "$number")"
}

# Makes the prefix: from nothing, or as a copy of the template where the
# caller keeps templates. A creation that was interrupted or failed left no
# marker, so whatever it left is removed first.
wine_prefix_make() {
    echo "Preparing the Wine prefix $WINEPREFIX (first time only)..."
    # A server left running by the interrupted creation still holds it.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    rm -rf "$WINEPREFIX" "$WINEPREFIX.part"
    if [ -n "${WINE_PREFIX_TEMPLATES:-}" ]; then
        wine_prefix_template
        # Made whole under another name: a copy cut off is no prefix.
        quiet_step "Copying the Wine prefix from $WINE_PREFIX_TEMPLATE" "$WINE_AFRESH" \
            cp -a --reflink=auto "$WINE_PREFIX_TEMPLATE" "$WINEPREFIX.part"
        # The name of the template's server folder: the copy's server makes
        # its own.
        rm -f "$WINEPREFIX.part/wineserver"
        mv "$WINEPREFIX.part" "$WINEPREFIX"
    else
        wine_prefix_boot
    fi
}

# WINE_PREFIX_TEMPLATES, where set, is a folder of prefixes made once, one
# for what can run here (32-bit or 64-bit programs), which the test sessions
# copy: Wine takes a quarter of a minute of two cores to make a prefix, a
# copy takes a second. Sessions starting at once wait for the one that makes
# it. Sets WINE_PREFIX_TEMPLATE.
wine_prefix_template() {
    local kind=64-bit
    wine_runs_32bit && kind=32-bit
    WINE_PREFIX_TEMPLATE=$WINE_PREFIX_TEMPLATES/$kind
    mkdir -p "$WINE_PREFIX_TEMPLATES"
    (
        flock 9
        [ -f "$WINE_PREFIX_TEMPLATE/$WINE_PREFIX_MARKER" ] && exit 0
        rm -rf "$WINE_PREFIX_TEMPLATE"
        export WINEPREFIX=$WINE_PREFIX_TEMPLATE.part
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w
        rm -rf "$WINEPREFIX"
        wine_prefix_boot
        mv "$WINEPREFIX" "$WINE_PREFIX_TEMPLATE"
    ) 9>"$WINE_PREFIX_TEMPLATE.lock" || exit 1
}

# Makes the prefix WINEPREFIX from nothing; the marker is written last.
wine_prefix_boot() {
    mkdir -p "$WINEPREFIX"
    quiet_step "Creating the Wine prefix (wineboot -i)" "$WINE_AFRESH" "$WINE64" wineboot -i
    # Wine does not find its Marlett font in a fresh prefix and draws the
    # caption buttons as letters.
    quiet_step "Copying the Marlett font into the prefix" "Install the package fonts-wine, then run the command again" \
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    # The server writes the registry into the prefix when it ends.
    quiet_step "Waiting for the Wine server to save the prefix" "$WINE_AFRESH" wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] ||
        step_failed "Creating the Wine prefix: no registry was saved into it" "$WINE_AFRESH"
    # What the prefix can run: one made where 32-bit programs could not run
    # has no 32-bit system DLLs.
    if wine_runs_32bit; then echo 32-bit; else echo 64-bit; fi >"$WINEPREFIX/$WINE_PREFIX_MARKER"
}

# Made completely, and able to run what can run here now.
wine_prefix_complete() {
    local marker=$WINEPREFIX/$WINE_PREFIX_MARKER
    [ -f "$marker" ] && { grep -qx 32-bit "$marker" || ! wine_runs_32bit; }
}

# A virtual desktop has a taskbar and a notification area of its own, and
# hiding a window costs no 2 s wait there as it does on a bare X screen. On
# the user's display the program belongs in the user's notification area.
# Wine 10 shows the taskbar only on a desktop whose EnableShell is set (Wine 8
# always did, and ignores the value). Set on a desktop of our own name: on the
# desktop named "Default", the one of the user's display, Wine 10 would cover
# the whole display with a desktop and taskbar of its own.
wine_desktop_setting() {
    local key='HKCU\Software\Wine\Explorer' what="Setting up Wine's desktop"
    # One server for all the steps: one that ends between two of them can
    # take the next with it ("Application could not be started").
    quiet_step "$what" "$WINE_AGAIN" wineserver -p
    if [ "$1" = desktop ]; then
        quiet_step "$what" "$WINE_AGAIN" wine_desktop_values
    # reg delete fails on a value that is not there: a fresh prefix, or one
    # whose last run was on a display.
    elif "$WINE64" reg query "$key" /v Desktop >/dev/null 2>&1; then
        quiet_step "$what" "$WINE_AGAIN" "$WINE64" reg delete "$key" /v Desktop /f
    fi
    # A running desktop would keep the old setting; and a server still
    # ending could take the next process with it.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
}

# The desktop's name, size and taskbar, written by one process. A write that
# fails is tried once more on a fresh server: under load, a reg process has
# been seen ending with exit code 1 and no word (once, in a whole test run).
# Wine's error lines, if any, go to the step's log.
wine_desktop_values() {
    local file=$WINEPREFIX/drive_c/ombrilune-desktop.reg
    printf '%s\r\n' REGEDIT4 '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Ombrilune"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Ombrilune"="1024x768"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Ombrilune]' '"EnableShell"=dword:00000001' >"$file"
    local write=(env WINEDEBUG=fixme-all "$WINE64" reg import 'C:\ombrilune-desktop.reg') rc=0
    "${write[@]}" || {
        echo "(exit code $?: once more on a fresh server)"
        wineserver -k; wineserver -w; wineserver -p
        "${write[@]}"
    } || rc=$?
    rm -f "$file"
    return $rc
}

wine_session_end() {
    wineserver -k 2>/dev/null || true
    [ -n "${WINE_SESSION_XVFB:-}" ] && kill "$WINE_SESSION_XVFB" 2>/dev/null || true
}

# Can 32-bit programs run here: natively, or inside emulated_32bit
# (scripts/emulated-32bit.sh)?
wine_runs_32bit() {
    [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Can they run at native speed, outside any namespace of ours? Not where the
# kernel cannot execute 32-bit code, nor through an emulator registered for
# the whole machine (Debian 12's qemu-i386 takes about a minute a program).
wine_runs_32bit_natively() {
    [ -z "${OMBRILUNE_EMULATED_32BIT:-}" ] || return 1
    grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null && return 1
    wine_runs_32bit
}
