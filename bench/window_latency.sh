#!/usr/bin/env bash
# The display path between the calculator and the window, measured in the real window: starts
# the simulator (general model) in a virtual X display of 1366 x 768, and for each action lets
# window_latency press the keys and time the measured key to the first changed picture of the
# display area and to the window's report that the calculator waits for the next key with its
# display shown (median and 95th percentile); the same keys then go through the headless
# calculator (window_latency_headless), which also prints the round trips to the window thread
# (messages the calculator waits on) that each measured key costs. Also the processor time of the idle window at the main
# menu and in Geometry, and the start to the painted main menu. Fresh settings and data folders
# in a temporary folder. Not part of ctest: the figures depend on the machine.
#
# Usage: bench/window_latency.sh BUILD_FOLDER [SAMPLES]
# (for instance build/release 20); WINDOW_LATENCY_ONLY=REGEX runs only the actions whose label
# matches (and skips the start and the idle figures unless they match). The simulator, the meter and the X server each run on cores
# of their own: QEL_CPUS (default 2-5), METER_CPUS (6-7) and XVFB_CPUS (8-9).
set -euo pipefail
build=$(realpath "${1:?usage: window_latency.sh BUILD_FOLDER [SAMPLES]}")
samples=${2:-20}
qel_cpus=${QEL_CPUS:-2-5}
meter_cpus=${METER_CPUS:-6-7}
xvfb_cpus=${XVFB_CPUS:-8-9}
qel=$build/shell/qel
meter=$build/bench/window_latency
headless=$build/bench/window_latency_headless

if [ -z "${QEL_LATENCY_INSIDE:-}" ]; then
    QEL_LATENCY_INSIDE=1 exec taskset -c "$xvfb_cpus" "$(dirname "$0")/../scripts/with_xvfb.sh" \
        -s "-screen 0 1366x768x24 -nolisten tcp" "$0" "$@"
fi

source "$(dirname "$0")/window_meter_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qel_window_latency.XXXXXX")
export HOME="$work/home" XDG_DATA_HOME="$work/data" NO_AT_BRIDGE=1 GTK_A11Y=none
mkdir -p "$HOME" "$XDG_DATA_HOME"
pid=""
stop_qel() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=""
}
finish() {
    stop_qel
    rm -rf "$work"
}
trap finish EXIT

measure() { taskset -c "$meter_cpus" "$meter" "$@"; }

# Starts the simulator and sets wid and the display area (x, y, w, h) once it waits for a key.
# Further options of the simulator: $1 (words).
start_qel() {
    # shellcheck disable=SC2086
    taskset -c "$qel_cpus" "$qel" --model=general ${1:-} >>"$work/qel.log" 2>&1 &
    pid=$!
    wait_window_of "$pid" 600 0.1 "$work/qel.log"
    measure type "$wid" ""
    display_area_of "$wid"
}

# Percent of one core the simulator's threads used over $1 seconds (their run time in
# nanoseconds, /proc/PID/task/*/schedstat).
run_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
cpu_share() {
    local before after
    before=$(run_ns)
    sleep "$1"
    after=$(run_ns)
    awk -v a="$before" -v b="$after" -v s="$1" 'BEGIN { printf "%.3f", 100 * (b - a) / 1e9 / s }'
}

# The median and the 95th percentile of the samples "LABEL<tab>WHAT<tab>MS" on the input.
summary() {
    sort -t $'\t' -k1,1 -k2,2 -k3,3g | awk -F '\t' '
        function flush() {
            if (n == 0) return
            m = v[int(0.5 * (n - 1) + 0.5)]; p = v[int(0.95 * (n - 1) + 0.5)]
            printf "%-28s %-22s median %8.2f ms   95th %8.2f ms   (%d samples)\n", l, w, m, p, n
            n = 0
        }
        { if ($1 != l || $2 != w) { flush(); l = $1; w = $2 } v[n++] = $3 }
        END { flush() }'
}

# Keys typed n times over.
repeat() {
    local out="" k
    for ((k = 0; k < $2; ++k)); do out+="$1 "; done
    printf '%s' "$out"
}

# The spreadsheet's column: A1 holding 1, A2 to A201 filled with =A1+1 (each cell the one above plus
# one), the cursor (left on A201 by the fill) then on A2, as after an entry in A1; each sample
# enters 7 in A1 again.
sheet_column="Right Right Right Return 1 Return Insert 8 $(repeat Down 199)F2 F6 F1 Right Return \
equal A 1 plus 1 Return Return $(repeat Up 199)"
# Geometry's figure of 30 objects: the eight outer digit places joined round by segments (8
# points, 8 segments), the middle joined to each (a point, 8 segments) and 5 circles about
# corners and the middle; each sample picks the corner point under 7, grasps it (X,theta,T: the
# key that carries the letter A, typed as that key with --no-direct-input), moves it down and
# back and releases it.
geometry_figure="Down Down Down Down Right Right Return F3 2 \
7 Return 8 Return 8 Return 9 Return 9 Return 6 Return 6 Return 3 Return \
3 Return 2 Return 2 Return 1 Return 1 Return 4 Return 4 Return 7 Return \
5 Return 7 Return 5 Return 8 Return 5 Return 9 Return 5 Return 6 Return \
5 Return 3 Return 5 Return 2 Return 5 Return 1 Return 5 Return 4 Return Escape \
F3 6 5 Return 7 Return 7 Return 8 Return 9 Return 6 Return 3 Return 2 Return \
1 Return 4 Return Escape F2 3"

# label, further simulator options, keys from the main menu, setup keys of each sample, the
# measured key. A label that ends in "(first)" takes each sample in a simulator started afresh
# (the first such key of a run), with the setup keys typed before it.
actions=(
    "plain key 1" "" "Return" "BackSpace" "1"
    "plain key BackSpace" "" "Return" "1" "BackSpace"
    "1+2 EXE" "" "Return" "1 plus 2" "Return"
    "1+2 EXE (first)" "" "Return" "1 plus 2" "Return"
    "Graph DRAW of Y=X^2 (first)" "" "Down Return" "X asciicircum 2 Return" "F6"
    "3D graph DRAW saddle (first)" "" "Down Down Down Down Down Return" "Right F2 X asciicircum 2 Right minus Y asciicircum 2 Return Return" "F6"
    "sheet A1, 200 dependents" "" "$sheet_column" "Up 7" "Return"
    "Geometry 30 objects release" "--no-direct-input" "$geometry_figure" "7 Return A Down Up" "Return"
)
fields=5

export WINDOW_LATENCY_RAW=1
fresh_samples=$((samples / 2 > 4 ? samples / 2 : 4))
echo "Window (release, 1366x768 virtual display, simulator on cores $qel_cpus):"
only=${WINDOW_LATENCY_ONLY:-.}
if [[ "start to main menu" =~ $only ]]; then
    measure start "$fresh_samples" "start to main menu" taskset -c "$qel_cpus" "$qel" \
        --model=general | summary
fi
for ((i = 0; i < ${#actions[@]}; i += fields)); do
    [[ ${actions[i]} =~ $only ]] || continue
    if [[ ${actions[i]} == *"(first)" ]]; then
        for ((k = 0; k < fresh_samples; ++k)); do
            start_qel "${actions[i + 1]}"
            measure type "$wid" "${actions[i + 2]}"
            measure keys "$wid" "$x" "$y" "$w" "$h" 1 "${actions[i]}" "${actions[i + 3]}" \
                "${actions[i + 4]}"
            stop_qel
        done
    else
        start_qel "${actions[i + 1]}"
        measure type "$wid" "${actions[i + 2]}"
        measure keys "$wid" "$x" "$y" "$w" "$h" "$samples" "${actions[i]}" "${actions[i + 3]}" \
            "${actions[i + 4]}"
        stop_qel
    fi
done | summary

if [[ "idle" =~ $only ]]; then
start_qel
sleep 2
echo "idle at the main menu: $(cpu_share 10)% of a core"
measure type "$wid" "Down Down Down Down Right Right Return"
sleep 2
echo "idle in Geometry: $(cpu_share 10)% of a core"
stop_qel
fi

echo "Headless calculator (real time, on cores $qel_cpus):"
for ((i = 0; i < ${#actions[@]}; i += fields)); do
    [[ ${actions[i]} =~ $only ]] || continue
    options=()
    [ -n "${actions[i + 1]}" ] && options=("${actions[i + 1]}")
    group=("${actions[i]}" "${actions[@]:i+2:3}")
    if [[ ${actions[i]} == *"(first)" ]]; then
        for ((k = 0; k < fresh_samples; ++k)); do
            taskset -c "$qel_cpus" "$headless" "${options[@]}" 1 "${group[@]}"
        done
    else
        taskset -c "$qel_cpus" "$headless" "${options[@]}" "$samples" "${group[@]}"
    fi
done | summary
