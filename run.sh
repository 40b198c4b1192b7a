#!/usr/bin/env bash
# Builds a release and starts the simulator.
set -euo pipefail
cd "$(dirname "$0")"

for arg in "$@"; do
    if [ "$arg" = --help ] || [ "$arg" = -h ]; then
        cat <<'EOF'
./run.sh [OPTION]... builds the simulator in build/release, then starts it with the options.
  QEL_JOBS=N ./run.sh    at most N compile jobs (default: ninja's choice, two more than the
                         cores); a machine busy with other work builds better with fewer
The first build compiles about 470 files: some 20 minutes of processor time, about 3 to 5
minutes on 8 free cores, longer on fewer cores or a busy machine; later starts build only what
changed and skip the configuration when the options are the same.

EOF
        break
    fi
done

source scripts/deps.sh
qel_install_deps "${QEL_BUILD_PACKAGES[@]}"

# Batched compiling (cmake/QelUnity.cmake) makes the first build shorter. A build
# folder, once configured, configures itself again when a CMakeLists.txt changes, so cmake is
# asked only for a new folder or other options.
build=build/release
options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_BENCH=OFF -DQEL_UNITY=ON)
stamp="$build/run-options.txt"
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
    cmake -S . -B "$build" "${options[@]}"
    echo "${options[*]}" >"$stamp"
fi
# QEL_JOBS caps the compile jobs, as for test.sh.
jobs=${QEL_JOBS:-}
cmake --build "$build" ${jobs:+-j "$jobs"}
exec "$build/shell/qel" "$@"
