# Shared by the window meters' scripts (key_latency.sh, window_latency.sh), which source it:
# the window of a started simulator and the display area inside it.

# Sets wid to the first visible window of process $1, waiting up to $2 tries of $3 seconds;
# prints the simulator's log $4 and exits when none comes.
wait_window_of() {
    wid=""
    for _ in $(seq "$2"); do
        wid=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | sed -n 1p || true)
        [ -n "$wid" ] && break
        sleep "$3"
    done
    [ -n "$wid" ] || { cat "$4"; echo "no window"; exit 1; }
}

# Sets x, y, w and h to the display area of window $1 at its face scale (as the shell's
# end-to-end test finds it).
display_area_of() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    read -r x y w h < <(awk -v w="$WIDTH" 'BEGIN {
        k = w / 996
        printf "%d %d %d %d\n", 2 * int(57 * k), 2 * int(130 * k), 2 * int(384 * k), 2 * int(216 * k)
    }')
}
