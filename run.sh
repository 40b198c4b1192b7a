#!/usr/bin/env bash
# Builds a release and starts the simulator.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qel_install_deps "${QEL_BUILD_PACKAGES[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_BENCH=OFF
cmake --build "$build"
if [ -x "$build/shell/qel" ]; then
    exec "$build/shell/qel" "$@"
fi
echo "The simulator window is not built yet: the calculator side exists only as libraries and tests."
