#!/usr/bin/env bash
# Runs a test program inside a virtual X display of its own (scripts/with_xvfb.sh). Exits 77
# (skipped) when Xvfb is missing or no virtual display can be started here.
# Usage: run_in_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
for tool in Xvfb mkfifo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done
with_display() {
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh" "$@"
}
if ! with_display -s "-nolisten tcp" true >/dev/null 2>&1; then
    echo "SKIP: no virtual X display can be started here"
    exit 77
fi
# The toolkit and its libraries keep memory to the end; leaks are not ours to judge here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
with_display -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
