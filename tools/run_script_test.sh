#!/usr/bin/env bash
# ./run.sh in a copy of its folder with stand-ins for the package installer, cmake and the
# simulator: the first start configures and builds, a second start with the same options only
# builds (the configuration ran on every start), QEL_JOBS=N caps the build at N jobs, and --help
# says so.
#
# Usage: run_script_test.sh SOURCE_DIR
set -euo pipefail

source_dir=${1:?usage: run_script_test.sh SOURCE_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/qel_run_script.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

mkdir -p "$work/repo/scripts" "$work/bin"
cp "$source_dir/run.sh" "$work/repo/"
# No packages to install.
printf 'QEL_BUILD_PACKAGES=()\nqel_install_deps() { :; }\n' >"$work/repo/scripts/deps.sh"
# cmake notes each call; a configuration writes build.ninja, a build writes the simulator, which
# prints its options.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CMAKE_LOG"
if [ "$1" = -S ]; then
    mkdir -p "$4" && touch "$4/build.ninja"
elif [ "$1" = --build ]; then
    mkdir -p "$2/shell" && printf '#!/bin/sh\necho "qel $*"\n' >"$2/shell/qel" && chmod +x "$2/shell/qel"
fi
STUB
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH" CMAKE_LOG="$work/cmake.log"
# The caller's own job count (test.sh passes QEL_JOBS on) is not the one under test.
unset QEL_JOBS

run() { (cd "$work/repo" && ./run.sh "$@"); }
configures() { grep -c '^cmake -S' "$CMAKE_LOG" || true; }

run --model=general >"$work/out1.txt"
[ "$(configures)" = 1 ] || fail "the first start did not configure"
grep -q -- '-DQEL_UNITY=ON' "$CMAKE_LOG" || fail "the release is not built in batches"
grep -q '^qel --model=general' "$work/out1.txt" || fail "the simulator did not start"

run >"$work/out2.txt"
[ "$(configures)" = 1 ] || fail "a second start configured again"
[ "$(grep -c '^cmake --build' "$CMAKE_LOG")" = 2 ] || fail "a second start did not build"
grep '^cmake --build' "$CMAKE_LOG" | grep -q -- '-j' && fail "a job count without QEL_JOBS"

QEL_JOBS=3 run >/dev/null
tail -1 "$CMAKE_LOG" | grep -q -- '--build build/release -j 3' ||
    fail "QEL_JOBS=3 did not cap the build: $(tail -1 "$CMAKE_LOG")"

run --help >"$work/help.txt"
grep -q 'QEL_JOBS=N' "$work/help.txt" || fail "--help does not name QEL_JOBS"
grep -q 'first build' "$work/help.txt" || fail "--help does not say what the first build takes"
echo "run.sh: passed"
