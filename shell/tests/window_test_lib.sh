# Shared helpers of the window tests that run the simulator in a virtual display (sourced by
# shell_e2e_test.sh and keylog_e2e_test.sh): the programs started, killed when the test ends;
# polling; the windows of a process; and the LCD of a window with two measures of pictures.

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

# The LCD of a window at 1:1 on this screen (see shell_e2e_test.sh): lcd_picture WINDOW OUT.
lcd_picture() {
    local wid=$1 out=$2
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local crop
    crop=$(awk -v w="$WIDTH" 'BEGIN { k = w / 996
        printf "%dx%d+%d+%d", 2 * int(384 * k), 2 * int(216 * k), 2 * int(57 * k), 2 * int(130 * k) }')
    import -window "$wid" "$out.full.png" 2>/dev/null || return 1
    convert "$out.full.png" -crop "$crop" +repage "$out"
}
spread() { convert "$1" -format "%[fx:standard_deviation]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
