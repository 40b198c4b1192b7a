# Shared helpers of the window tests that run the simulator in a virtual display (sourced by
# shell_e2e_test.sh and keylog_e2e_test.sh): the programs started, killed when the test ends;
# polling; and the windows of a process.

# The processes the test started; each is killed when the script exits.
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# Polls "$@" every half second for up to $1 seconds.
wait_for() {
    local limit=$1
    shift
    local tries=$((limit * 2))
    while [ "$tries" -gt 0 ]; do
        if "$@"; then return 0; fi
        sleep 0.5
        tries=$((tries - 1))
    done
    return 1
}

ended() { ! kill -0 "$1" 2>/dev/null; }

windows_of() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}
window_count() { windows_of "$1" | wc -l; }
# (sed, not head: a reader that stops early would fail the pipe under pipefail.)
window_of() { windows_of "$1" | sed -n 1p; }
has_window() { [ -n "$(window_of "$1")" ]; }
