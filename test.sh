#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qel_install_deps "${QEL_BUILD_PACKAGES[@]}" "${QEL_TEST_PACKAGES[@]}"

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_TESTS=ON -DQEL_BENCH=ON
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The fuzz targets of the storage readers of outside bytes, a few seconds each, when clang is
# there (libFuzzer comes with clang only). A finding stops the script with the fuzzer's report.
if command -v clang++ >/dev/null 2>&1; then
    fuzz=build/fuzz
    sanitize="-fsanitize=fuzzer-no-link,address,undefined"
    CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_TESTS=OFF \
        -DQEL_BENCH=OFF -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize"
    readers=(container csv picture zip byte_order memfile notebook sheet)
    cmake --build "$fuzz" --target "${readers[@]/%/_fuzz}"
    for reader in "${readers[@]}"; do
        log="$fuzz/${reader}_fuzz.log"
        if ! "$fuzz/storage/fuzz/${reader}_fuzz" -max_total_time=5 -rss_limit_mb=2048 \
            -artifact_prefix="$fuzz/${reader}-" >"$log" 2>&1; then
            cat "$log"
            exit 1
        fi
        echo "Fuzzed the $reader reader: $(tail -n 1 "$log")"
    done
fi
