# Sourced: runs set-up steps quietly. Each step's output goes to a log, so a
# success says nothing, and a failure says which step it was and what to do
# in one line, then ends the script with a non-zero code.
#   QUIET_STEP_LOG=build/x.log
#   quiet_step "what the step does" "what to do when it fails" COMMAND [ARG...]
#   step_failed "what the step does" "what to do"

quiet_step() {
    local what=$1 todo=$2 rc=0
    shift 2
    printf '== %(%T)T %s: %s\n' -1 "$what" "$*" >>"$QUIET_STEP_LOG"
    # No standard input: a step must never wait for an answer.
    "$@" </dev/null >>"$QUIET_STEP_LOG" 2>&1 || rc=$?
    [ $rc -eq 0 ] || step_failed "$what (exit code $rc)" "$todo"
}

step_failed() {
    echo "FAILED: $1. $2 (details: $QUIET_STEP_LOG)" >&2
    exit 1
}
