#!/usr/bin/env bash
# The long random-key walks, run by hand before a release (neither CI nor ./test.sh runs them):
# 250,000 keys for each of eight seeds in one process, through the whole calculator, and 50,000
# keys inside every application of the main menu. Some faults show only after tens of thousands
# of keys of one seed (an object that outlives the heap it points into, a box left through MENU),
# where ./test.sh walks a few thousand.
#
# They run on the sanitizer build of ./test.sh (build/test, made by it first), in at most
# QEL_JOBS processes (3 by default): the eight seeds in one, the applications shared among the
# others. A finding (a sanitizer report, a crash, a calculator that stops answering) is reported
# with its seed, the keys it came after and the keys of its last batches; the seeds or
# applications that process had not walked yet then go on in a new process, so that one finding
# hides no other. Everything is kept in build/test/long_soak/, and the summary is printed at the
# end. The status is 1 when anything was found.
#
# Usage: scripts/long_soak.sh [--seeds=S1,S2,...] [--keys=250000] [--app-keys=50000]
#                             [--app-seed=N]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
build=build/test
soak_program=$build/testsupport/key_soak
seeds=501,502,503,504,505,506,507,508
keys=250000
app_keys=50000
app_seed=4
for arg in "$@"; do
    case $arg in
        --seeds=*) seeds=${arg#--seeds=} ;;
        --keys=*) keys=${arg#--keys=} ;;
        --app-keys=*) app_keys=${arg#--app-keys=} ;;
        --app-seed=*) app_seed=${arg#--app-seed=} ;;
        *)
            echo "usage: scripts/long_soak.sh [--seeds=S1,S2,...] [--keys=N] [--app-keys=N]" \
                "[--app-seed=N]" >&2
            exit 2
            ;;
    esac
done
if [ ! -x "$soak_program" ]; then
    echo "$soak_program is missing: run ./test.sh first" >&2
    exit 2
fi
out=$build/long_soak
rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The calculators' user folders on a RAM file system where there is one, as in ./test.sh.
soak_tmp=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then soak_tmp=/dev/shm; fi

# Walks a group: "seeds" (the whole calculator, one seed after another) or "apps" (each
# application with the one seed), in one process as long as nothing is found. After a finding
# the group goes on from the item after the one that found it. Leaves NAME.summary.
walk() {
    local name=$1 kind=$2 count=$3
    shift 3
    local items=("$@") run=0 found=0
    : >"$out/$name.summary"
    while [ "${#items[@]}" -gt 0 ]; do
        run=$((run + 1))
        local list log="$out/$name.$run.log" keys_log="$out/$name.$run.keys" status=0
        list=$(IFS=,; echo "${items[*]}")
        if [ "$kind" = seeds ]; then
            TMPDIR="$soak_tmp" "$soak_program" --seeds="$list" --keys="$count" \
                --log="$keys_log" >"$log" 2>&1 || status=$?
        else
            TMPDIR="$soak_tmp" "$soak_program" --app="$list" --seeds="$app_seed" \
                --keys="$count" --log="$keys_log" >"$log" 2>&1 || status=$?
        fi
        # The walks that ended, one a line, without the progress lines.
        tr '\r' '\n' <"$log" | grep -E ': [0-9]+ keys, no finding' >>"$out/$name.summary"
        [ "$status" = 0 ] && break
        found=$((found + 1))
        # The key log's first line names the walk and the batch: "seed 7, keys 1200..1400; ..."
        # or "@GEOM seed 4, keys 1200..1400, each batch ...".
        local head failed
        head=$(head -n 1 "$keys_log" 2>/dev/null || true)
        if [ "$kind" = seeds ]; then
            failed=$(sed -n 's/^seed \([0-9]*\),.*/\1/p' <<<"$head")
        else
            failed=$(sed -n 's/^\([^ ]*\) seed .*/\1/p' <<<"$head")
        fi
        echo "FINDING in $name: ${head%%;*} (status $status; report $log, keys $keys_log)" \
            >>"$out/$name.summary"
        local rest=() passed=0 item
        for item in "${items[@]}"; do
            if [ "$passed" = 1 ]; then rest+=("$item"); fi
            if [ "$item" = "$failed" ]; then passed=1; fi
        done
        # A finding that names no walk (the calculator did not start) ends the group.
        if [ -z "$failed" ] || [ "$passed" = 0 ]; then break; fi
        items=("${rest[@]}")
    done
    echo "$found" >"$out/$name.found"
}

mapfile -t apps < <("$soak_program" --list-apps 2>/dev/null)
if [ "${#apps[@]}" = 0 ]; then
    echo "The random-key soak found no application in the main menu" >&2
    exit 1
fi
processes=${QEL_JOBS:-3}
[ "$processes" -lt 2 ] && processes=2
app_groups=$((processes - 1))
IFS=, read -r -a seed_list <<<"$seeds"
echo "Long walks: seeds ${seeds} of ${keys} keys in one process; ${#apps[@]} applications of" \
    "${app_keys} keys (seed ${app_seed}) in ${app_groups}; results in $out"
started=$(date +%s)
walk seeds seeds "$keys" "${seed_list[@]}" &
for ((group = 0; group < app_groups; ++group)); do
    list=()
    for ((i = group; i < ${#apps[@]}; i += app_groups)); do list+=("${apps[$i]}"); done
    walk "apps$group" apps "$app_keys" "${list[@]}" &
done
wait
found=0
for summary in "$out"/*.summary; do
    cat "$summary"
    found=$((found + $(cat "${summary%.summary}.found")))
done
echo "Long walks: $found finding(s) in $(($(date +%s) - started)) s"
[ "$found" = 0 ]
