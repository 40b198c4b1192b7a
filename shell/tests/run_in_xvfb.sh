#!/usr/bin/env bash
# Runs a test program inside a virtual X display of its own. Exits 77 (skipped) when xvfb-run
# is missing or no virtual display can be started here.
# Usage: run_in_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIP: xvfb-run is missing"
    exit 77
fi
if ! xvfb-run -a -s "-nolisten tcp" true >/dev/null 2>&1; then
    echo "SKIP: no virtual X display can be started here"
    exit 77
fi
# The toolkit and its libraries keep memory to the end; leaks are not ours to judge here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
