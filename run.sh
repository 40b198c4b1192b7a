#!/usr/bin/env bash
# Builds a release and starts the simulator.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
qel_install_deps "${QEL_BUILD_PACKAGES[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_BENCH=OFF
cmake --build "$build"
exec "$build/shell/qel" "$@"
