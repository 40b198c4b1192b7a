#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qel_install_deps "${QEL_BUILD_PACKAGES[@]}" "${QEL_TEST_PACKAGES[@]}"

# The build compiles the listed sources in batches (cmake/QelUnity.cmake), reads the outside
# headers most sources include from precompiled headers made once (cmake/QelPch.cmake), and links
# with lld, which links a sanitizer test program in a third of the time of the default linker.
# lld links on one thread here: its threads cost a link about twice the processor time and more
# time on the clock, and the build runs several links and compiles at once anyway (the sanitizer
# build links its programs at a fixed address: see CMakeLists.txt).
# The sanitizer build optimizes the libraries and programs lightly (-Og: the tests and the soak
# run them about three times faster than unoptimized, and they compile hardly slower) while the
# test programs' own sources stay unoptimized (-O0: they run little and would compile a quarter
# slower); its debug information is of lines and functions (-g1), what a sanitizer's report
# prints, in a third less room than full debug information. It is made with clang where clang
# is there: clang compiles the test programs in about half of gcc's time, and with clang the same
# tree also makes the fuzz targets (below), its sources given the fuzzers' edge coverage.
# With gcc, -Og knows a loop counter's upper bound without its lower one, and so takes snprintf
# calls that the optimized builds prove to fit for possible truncations: that check is left to
# the other builds.
build=build/test
cc=gcc cxx=g++ debug="-Og -g1 -Wno-format-truncation"
if command -v clang++ >/dev/null 2>&1; then cc=clang cxx=clang++ debug="-Og -g1"; fi
cc=$(command -v "$cc") cxx=$(command -v "$cxx")
link="-fuse-ld=lld -Wl,--threads=1"
# A build folder made with the other compiler starts again: CMake would change the compiler by
# emptying its cache, and with it every option given below.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_TESTS=ON -DQEL_BENCH=OFF -DQEL_UNITY=ON \
    -DQEL_PCH=ON -DCMAKE_C_FLAGS_DEBUG="$debug" -DCMAKE_CXX_FLAGS_DEBUG="$debug" \
    -DQEL_TEST_COMPILE_OPTIONS=-O0 -DCMAKE_EXE_LINKER_FLAGS="$link" -DQEL_FUZZ_COVERAGE=ON
# QEL_JOBS caps the compile jobs and the test processes (default: ninja's own choice, and one
# test a core); a machine shared with other work runs the script with a smaller figure.
jobs=${QEL_JOBS:-}
cmake --build "$build" ${jobs:+-j "$jobs"}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window tests spend most of their time waiting for the simulator's window to answer a
# click. Each GoogleTest suite takes one of the "cores" of the resource file below, so that no
# more of them run than there are cores; the four further jobs are left to the window tests.
cores=${jobs:-$(nproc)}
printf '{"version":{"major":1,"minor":0},"local":[{"cores":[{"id":"0","slots":%d}]}]}\n' \
    "$cores" >"$build/cores.json"
ctest --test-dir "$build" --output-on-failure -j "$((cores + 4))" \
    --resource-spec-file "$PWD/$build/cores.json"

# The random-key soak of the whole calculator on the sanitizer build: ten fixed seeds of 8,000
# keys each (faults that only a long walk through the applications meets, such as an editor's
# pointers outliving its frame), and the seeds that once found a fault, in processes beside the
# fuzz targets; then three seeds of 4,000 keys inside each application of the main menu (MENU
# left out, the application opened again before each batch), its applications in three
# processes, about three minutes of processor time. A finding stops the script with the soak's
# report and the keys of its last batches (its log beside the report).
soak=$build/soak
mkdir -p "$soak"
# The soaks' calculators keep their user folders (in the temporary folder) on a RAM file system
# where there is one: every save of main memory is flushed to the disk, and on a busy disk those
# waits left the two cores half idle at times.
soak_tmp=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then soak_tmp=/dev/shm; fi
soak_runs=("--seeds=101,102,103,104,105 --keys=8000" "--seeds=106,107,108,109,110 --keys=8000"
           "--seeds=207 --keys=4800" "--seeds=208,209,210,211,212,213,214 --keys=20000")
mapfile -t apps < <("$build/testsupport/key_soak" --list-apps)
if [ "${#apps[@]}" = 0 ]; then
    echo "The random-key soak found no application in the main menu"
    exit 1
fi
app_processes=3
for ((group = 0; group < app_processes; ++group)); do
    list=()
    for ((i = group; i < ${#apps[@]}; i += app_processes)); do list+=("${apps[$i]}"); done
    soak_runs+=("--app=$(IFS=,; echo "${list[*]}") --seeds=1,2,3 --keys=4000")
done
for run in "${!soak_runs[@]}"; do
    (
        status=0
        # shellcheck disable=SC2086 # the run's options are words
        TMPDIR="$soak_tmp" "$build/testsupport/key_soak" ${soak_runs[$run]} \
            --log="$soak/keys_$run.log" >"$soak/soak_$run.log" 2>&1 || status=$?
        echo "$status" >"$soak/soak_$run.status"
    ) &
done

# The fuzz targets of the readers of outside bytes, a few seconds each, when clang is there
# (libFuzzer comes with clang only). The sanitizer build above made them, its sources compiled with
# the fuzzers' coverage too (QEL_FUZZ_COVERAGE), so the tree is compiled once for both. Each starts
# from its checked-in seed corpus (FOLDER/corpus/NAME, where there is one) and keeps what it finds
# in the build tree. A finding stops the script with the fuzzer's report.
if [ "$cc" = "$(command -v clang)" ]; then
    fuzz=$build/fuzz
    readers=(storage/fuzz/container storage/fuzz/csv storage/fuzz/picture storage/fuzz/zip
             storage/fuzz/byte_order storage/fuzz/memfile storage/fuzz/notebook storage/fuzz/sheet
             appmgr/fuzz/program_text appmgr/fuzz/language appmgr/fuzz/preview
             appmgr/fuzz/graph_picture appmgr/fuzz/notebook_picture appmgr/fuzz/mirror
             appmgr/fuzz/pictplot_file appmgr/fuzz/csv_lists appmgr/fuzz/csv_sheet
             appmgr/fuzz/app_items appmgr/fuzz/geometry_picture appmgr/fuzz/testmode_varmgr
             appmgr/fuzz/dlog_samples appmgr/fuzz/matrix_csv
             shell/fuzz/settings shell/fuzz/command_line shell/fuzz/dropped_picture
             shell/fuzz/message_check shell/fuzz/python_drop shell/fuzz/keylog_compare
             shell/fuzz/instance_paths shell/fuzz/viewer_picture
             devtools/fuzz/keylog devtools/fuzz/keylog_list
             python/core/fuzz/python_source python/core/fuzz/python_bpy
             python/port/fuzz/python_editor python/port/fuzz/python_items eval/fuzz/eval eval/fuzz/number_format apps/geometry/model/fuzz/geometry_stream
             apps/geometry/document/fuzz/geometry_item
             apps/probsim/fuzz/probsim_items
             apps/graph3d/fuzz/graph3d_items
             apps/periodic/fuzz/elemora_items
             apps/datalogger/fuzz/dlog_items)
    mkdir -p "$fuzz"
    # The targets run side by side, one a core; each leaves its exit status beside its log.
    for reader in "${readers[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$cores" ]; do wait -n || true; done
        name=${reader##*/}
        corpus="$fuzz/corpus/$name"
        mkdir -p "$corpus"
        seeds=()
        if [ -d "${reader%/*}/corpus/$name" ]; then seeds=("${reader%/*}/corpus/$name"); fi
        (
            status=0
            "$build/${reader}_fuzz" -max_total_time=5 -timeout=25 -rss_limit_mb=2048 \
                -artifact_prefix="$fuzz/${name}-" "$corpus" "${seeds[@]}" >"$fuzz/${name}_fuzz.log" 2>&1 ||
                status=$?
            echo "$status" >"$fuzz/${name}_fuzz.status"
        ) &
    done
    wait
    for reader in "${readers[@]}"; do
        name=${reader##*/}
        log="$fuzz/${name}_fuzz.log"
        if [ "$(cat "$fuzz/${name}_fuzz.status")" != 0 ]; then
            cat "$log"
            exit 1
        fi
        echo "Fuzzed the $name reader: $(tail -n 1 "$log")"
    done
fi
wait
for run in "${!soak_runs[@]}"; do
    if [ "$(cat "$soak/soak_$run.status")" != 0 ]; then
        tr '\r' '\n' <"$soak/soak_$run.log" | tail -n 80
        echo "The keys of the last batches: $soak/keys_$run.log"
        cat "$soak/keys_$run.log"
        exit 1
    fi
    echo "Random-key soak ${soak_runs[$run]}: $(tail -n 1 "$soak/soak_$run.log")"
done
