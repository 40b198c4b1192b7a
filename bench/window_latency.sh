#!/usr/bin/env bash
# The display path between the calculator and the window, measured in the real window: starts
# the simulator (general model) in a virtual X display of 1366 x 768, and for each action lets
# window_latency press the keys and time the measured key to the first changed picture of the
# display area and to the window's report that the calculator waits for the next key with its
# display shown (median and 95th percentile); the same keys then go through the headless
# calculator (window_latency_headless). Also the processor time of the idle window at the main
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
start_qel() {
    taskset -c "$qel_cpus" "$qel" --model=general >>"$work/qel.log" 2>&1 &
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

# label, keys from the main menu, setup keys of each sample, the measured key. A label that
# ends in "(first)" takes each sample in a simulator started afresh (the first such key of a
# run), with the setup keys typed before it.
actions=(
    "plain key 1" "Return" "BackSpace" "1"
    "plain key BackSpace" "Return" "1" "BackSpace"
    "1+2 EXE" "Return" "1 plus 2" "Return"
    "1+2 EXE (first)" "Return" "1 plus 2" "Return"
    "Graph DRAW of Y=X^2 (first)" "Down Return" "X asciicircum 2 Return" "F6"
    "3D graph DRAW saddle (first)" "Down Down Down Down Down Return" "Right F2 X asciicircum 2 Right minus Y asciicircum 2 Return Return" "F6"
)

export WINDOW_LATENCY_RAW=1
fresh_samples=$((samples / 2 > 4 ? samples / 2 : 4))
echo "Window (release, 1366x768 virtual display, simulator on cores $qel_cpus):"
only=${WINDOW_LATENCY_ONLY:-.}
if [[ "start to main menu" =~ $only ]]; then
    measure start "$fresh_samples" "start to main menu" taskset -c "$qel_cpus" "$qel" \
        --model=general | summary
fi
for ((i = 0; i < ${#actions[@]}; i += 4)); do
    [[ ${actions[i]} =~ $only ]] || continue
    if [[ ${actions[i]} == *"(first)" ]]; then
        for ((k = 0; k < fresh_samples; ++k)); do
            start_qel
            measure type "$wid" "${actions[i + 1]}"
            measure keys "$wid" "$x" "$y" "$w" "$h" 1 "${actions[i]}" "${actions[i + 2]}" \
                "${actions[i + 3]}"
            stop_qel
        done
    else
        start_qel
        measure type "$wid" "${actions[i + 1]}"
        measure keys "$wid" "$x" "$y" "$w" "$h" "$samples" "${actions[i]}" "${actions[i + 2]}" \
            "${actions[i + 3]}"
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
for ((i = 0; i < ${#actions[@]}; i += 4)); do
    [[ ${actions[i]} =~ $only ]] || continue
    n=$samples
    [[ ${actions[i]} == *"(first)" ]] && n=1
    if [ "$n" = 1 ]; then
        for ((k = 0; k < fresh_samples; ++k)); do
            taskset -c "$qel_cpus" "$headless" 1 "${actions[@]:i:4}"
        done
    else
        taskset -c "$qel_cpus" "$headless" "$n" "${actions[@]:i:4}"
    fi
done | summary
