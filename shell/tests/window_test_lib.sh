# Shared helpers of the window tests that run the simulator in a virtual display (sourced by
# shell_e2e_test.sh, keylog_e2e_test.sh, notebook_close_e2e_test.sh and the recording tests
# below): the programs started, killed when the test ends; polling; the windows of a process;
# keys sent at the calculator's pace and the keyboard focus; a window started and focused, and
# its Developer menu opened; the LCD of a window with two
# measures of pictures; and the frame of the tests that record a key log in the window. Every
# wait is for a state (a window, the calculator waiting for a key, a file, a picture), never for
# a fixed time, and its limit only bounds a hang.

# The processes the test started; each is killed when the script exits.
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# A pause of $1 microseconds that starts no process (a read with a time limit on a pipe that
# this shell alone holds open). While the key readiness of a window is followed (below), the
# pause ends early when it changes, so that a wait for the calculator wakes at once.
exec {nap_fd}<> <(:)
nap() {
    local limit line status=0
    printf -v limit '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000))
    if [ -n "$spy_fd" ]; then
        read -r -t "$limit" -u "$spy_fd" line || status=$?
        if [ "$status" -eq 0 ]; then
            spy_take "$line"
        elif [ "$status" -le 128 ]; then
            spy_stop  # the window is gone
        fi
        return 0
    fi
    read -r -t "$limit" -u "$nap_fd" line || true
}
now_us() { now=${EPOCHREALTIME//[!0-9]/}; }

# Polls "$3..." until it succeeds, $2 seconds of pauses at the most: at once, then after
# pauses growing from 2 ms to 1/$1 second, so that a state reached soon is seen soon while a
# long wait costs no more checks than polling at $1 a second.
poll_at() {
    local rate=$1 limit=$((${2} * 1000000))
    shift 2
    local cap=$((1000000 / rate)) pause=2000 paused=0 now start
    while :; do
        if "$@"; then return 0; fi
        [ "$paused" -lt "$limit" ] || return 1
        now_us
        start=$now
        nap "$pause"
        now_us
        paused=$((paused + now - start))
        pause=$((pause * 2 < cap ? pause * 2 : cap))
    done
}
# Polls "$@" for up to $1 seconds.
wait_for() { poll_at 10 "$@"; }

ended() { ! kill -0 "$1" 2>/dev/null; }

# Every call into the X server is bounded: on a loaded machine a query can stall, and a stalled
# query must fail the poll it is part of rather than hang the test until ctest kills it.
windows_of() {
    timeout 10 xdotool search --onlyvisible --pid "$1" 2>/dev/null || true
}
window_count() { windows_of "$1" | wc -l; }
# (sed, not head: a reader that stops early would fail the pipe under pipefail.)
window_of() { windows_of "$1" | sed -n 1p; }
has_window() { [ -n "$(window_of "$1")" ]; }
# A window of process $1, or the process ended without one.
window_or_end() { has_window "$1" || ended "$1"; }

# ---- Keys at the calculator's pace ---------------------------------------------------------------
# The window publishes the property _QEL_KEY_READY (shell/qel_view.h): the number of keys handed
# to the calculator so far, and 1 while the calculator waits for the next one with its display
# shown. A key is sent only while it reads 1, and the next waits until the count has passed it
# and it reads 1 again: nothing is lost or read early however slow the machine, and no fixed
# sleep is needed. The window of the process under test is $wid.

# The window's readiness is followed with one "xprop -spy" a window, which prints the property
# whenever it changes: a wait for the calculator wakes on the change itself, and no query is
# started for each look. The spy of the window $wid starts at the first look that finds the
# property; a window gone ends it (the looks then query the window). A change made while the spy starts could be
# missed, so a look with nothing heard for a second asks the window itself as well.
spy_wid="" spy_fd="" spy_pid="" spy_state="" spy_heard=0
readiness_query() {
    timeout 10 xprop -id "$wid" _QEL_KEY_READY 2>/dev/null | sed -n 1p
}
# Takes line $1 of the spy (or of a query) about the property: the two numbers, or nothing
# when the window has not published them. Other lines are left.
spy_take() {
    if [[ $1 =~ ^_QEL_KEY_READY\(CARDINAL\)\ =\ ([0-9]+),\ ([0-9]+)$ ]]; then
        spy_state="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    elif [[ $1 == _QEL_KEY_READY* ]]; then
        spy_state=""
    else
        return 0
    fi
    now_us
    spy_heard=$now
}
spy_stop() {
    if [ -n "$spy_fd" ]; then
        kill "$spy_pid" 2>/dev/null || true
        exec {spy_fd}<&-
    fi
    spy_fd="" spy_pid=""
}
spy_start() {
    spy_wid=$wid
    exec {spy_fd}< <(exec xprop -spy -id "$wid" _QEL_KEY_READY 2>/dev/null)
    spy_pid=$!
    pids+=("$spy_pid")
}
# The two numbers "KEYS READY" of window $wid in $readiness, or nothing when the window has not
# published them yet. The spy starts once they are there: a spy started before the server knows
# the property's name would hear nothing.
readiness=""
read_readiness() {
    local line now
    if [ "$spy_wid" != "$wid" ] || [ -z "$spy_fd" ]; then
        [ "$spy_wid" = "$wid" ] || spy_stop
        spy_state=""
        spy_take "$(readiness_query)"
        [ "$spy_wid" = "$wid" ] || [ -z "$spy_state" ] || spy_start
    else
        while [ -n "$spy_fd" ] && read -r -t 0 -u "$spy_fd"; do
            if read -r -u "$spy_fd" line; then spy_take "$line"; else spy_stop; fi
        done
        now_us
        [ $((now - spy_heard)) -lt 1000000 ] || spy_take "$(readiness_query)"
    fi
    readiness=$spy_state
}
# The calculator waits for a key, with more than $1 keys handed over; their number in $handed.
handed=0
ready_after() {
    read_readiness
    local state=$readiness
    [ -n "$state" ] && [ "${state#* }" = 1 ] && [ "${state% *}" -gt "$1" ] || return 1
    handed=${state% *}
}
# Polls "$@" for up to $1 seconds (for the short waits between keys).
wait_briefly() { poll_at 10 "$@"; }
# The limits only bound a hang: under the sanitizers on a loaded machine one key can take long.
wait_ready() {
    wait_briefly 180 ready_after -1 || fail "the calculator does not wait for a key"
}
# Runs the command "$@" that hands the calculator one key (a key, a typed character, a click on
# the face) once it waits for one, then waits until it has taken the key and waits again.
hand_over() {
    wait_ready
    local before=$handed
    "$@" || fail "could not send: $*"
    wait_briefly 180 ready_after "$before" || fail "the calculator did not take: $*"
}
# One key at a time, X key names (a key typed while the calculator works may be dropped, and a
# key-log recording takes one only when the calculator asks for it).
press() {
    local key
    for key in "$@"; do hand_over timeout 10 xdotool key "$key"; done
}
# Types a text one character at a time.
type_text() {
    local i
    for ((i = 0; i < ${#1}; ++i)); do hand_over timeout 10 xdotool type "${1:i:1}"; done
}
# Keyboard focus for window $1 (there is no window manager to give it): asked until the X
# server reports it. focus gives it to the calculator's window, $wid.
has_focus() {
    timeout 10 xdotool windowfocus "$1" 2>/dev/null || true
    [ "$(timeout 10 xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
focus() { wait_for 60 has_focus "${1:-$wid}" || fail "window ${1:-$wid} gets no keyboard focus"; }

# Starts the simulator $1 with the arguments after $2, its output in the file $2; sets pid and
# wid, waits until the calculator waits for a key and gives its window the keyboard focus.
start_and_focus() {
    local qel=$1 log=$2
    shift 2
    "$qel" "$@" >"$log" 2>&1 &
    pid=$!
    pids+=("$pid")
    wait_for 180 window_or_end "$pid" && has_window "$pid" ||
        { cat "$log"; fail "no window appeared"; }
    wid=$(window_of "$pid")
    wait_ready
    focus
}

# Opens the window's menu of $pid from the keyboard (Shift+F10) and its Developer submenu
# (access key D, with --developer), which then holds the keyboard: the caller's keys choose in
# it. A menu holds the keyboard from before it shows.
open_developer_menu() {
    focus
    timeout 10 xdotool key shift+F10
    menu_open() { [ "$(window_count "$pid")" -gt 1 ]; }
    wait_for 60 menu_open || fail "shift+F10 did not open the window's menu"
    timeout 10 xdotool key d
    submenu_open() { [ "$(window_count "$pid")" -gt 2 ]; }
    wait_for 60 submenu_open || fail "D did not open the Developer submenu"
}

# The LCD of a window at 1:1 on this screen (see shell_e2e_test.sh): lcd_picture WINDOW OUT.
lcd_picture() {
    local wid=$1 out=$2
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    local crop
    crop=$(awk -v w="$WIDTH" 'BEGIN { k = w / 996
        printf "%dx%d+%d+%d", 2 * int(384 * k), 2 * int(216 * k), 2 * int(57 * k), 2 * int(130 * k) }')
    timeout 30 import -window "$wid" "$out.full.png" 2>/dev/null || return 1
    convert "$out.full.png" -crop "$crop" +repage "$out"
}
spread() { convert "$1" -format "%[fx:standard_deviation]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# ---- Recording tests (finance_e2e_test.sh, equation_e2e_test.sh) ------------------------------
# Such a script sources this file, then calls record_test_outer NAME "$0" "$@" first: outside a
# virtual display it checks the tools (exit 77 when one is missing or no display can be
# started), runs the script again inside one with RECORD_TEST_WORK set to a fresh folder, and
# exits with its verdict; inside, it returns. record_test_start QEL then starts the simulator
# recording a key log, waits until the calculator waits for a key at the main menu and focuses
# the window (pid and wid set).

fail() {
    echo "FAIL: $*"
    exit 1
}

record_test_outer() {
    local name=$1 script=$2
    shift 2
    [ -n "${RECORD_TEST_WORK:-}" ] && return 0
    local tool
    for tool in Xvfb xdotool xprop import convert compare; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is missing"
            exit 77
        fi
    done
    local display
    display="$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh"
    if ! "$display" -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/qel_${name}_e2e.XXXXXX")
    if RECORD_TEST_WORK=$work "$display" -s "-screen 0 1280x1100x24 -nolisten tcp" \
        "$script" "$@"; then
        rm -rf "$work"
        echo "$name end-to-end: passed"
        exit 0
    fi
    echo "FAILED; files kept in $work"
    exit 1
}

# Inside the virtual display: work set to the fresh folder, which holds the simulator's home and
# data folders.
record_test_env() {
    work=$RECORD_TEST_WORK
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
    export NO_AT_BRIDGE=1 GTK_A11Y=none
    export HOME="$work/home" XDG_DATA_HOME="$work/data"
    mkdir -p "$HOME" "$XDG_DATA_HOME"
}

record_test_start() {
    local qel=$1
    record_test_env
    start_and_focus "$qel" "$work/qel.log" --model=general --key-log-record
}

# Closes the window with Ctrl+Q once the calculator waits for a key, and sets log to the
# recorded key log and base to its path without ".log".
record_test_close() {
    wait_ready
    timeout 10 xdotool key ctrl+q
    wait_for 60 ended "$pid" || fail "the window did not close"
    local logs="$XDG_DATA_HOME/Qel/KeyLogs"
    log=$(ls "$logs"/rec_*.log 2>/dev/null | sed -n 1p)
    [ -n "$log" ] || { cat "$work/qel.log"; fail "no key log was recorded in $logs"; }
    base=${log%.log}
}

# The last-result text of capture N of the recorded ".other" file (already without CRs, in
# $work/others.txt): the bytes of the block 0x22 that follows the four length digits and the
# 48-byte state block, up to its terminator; blanks are dropped. Empty without that block.
capture_result_of() {
    local fields
    read -r -a fields <<<"$(grep "^Other$(printf '%04d' "$1")" "$work/others.txt" | cut -f2)"
    [ "${fields[52]:-}" = "22" ] || return 0
    local text="" i
    for ((i = 56; i < ${#fields[@]}; ++i)); do
        [ "${fields[i]}" = "00" ] && break
        [ "${fields[i]}" = "20" ] && continue
        text+=$(printf "\\x${fields[i]}")
    done
    printf '%s' "$text"
}
