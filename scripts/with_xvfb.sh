#!/usr/bin/env bash
# Runs a command inside a virtual X display of its own and answers the command's status. The X
# server chooses a free display number itself (-displayfd) and keeps it by holding its socket,
# so test runs started side by side on one machine never share a display and need no lock.
# Usage: with_xvfb.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENTS...]
set -euo pipefail
server_args=""
if [ "${1:-}" = "-s" ]; then
    server_args=$2
    shift 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/qel_xvfb.XXXXXX")
mkfifo "$work/display"
server=""
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
# shellcheck disable=SC2086 # the server arguments are words on purpose
Xvfb -displayfd 3 $server_args 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
number=""
if ! read -r -t 120 number <"$work/display" || [ -z "$number" ]; then
    echo "no virtual X display could be started:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
# The number comes when the server listens; on a loaded machine the first connections can
# still be refused for a moment, so wait until a client gets through (when xdotool is here).
if command -v xdotool >/dev/null 2>&1; then
    tries=240
    until DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ] || ! kill -0 "$server" 2>/dev/null; then
            echo "the virtual X display :$number takes no connections:" >&2
            cat "$work/server.log" >&2
            exit 1
        fi
        sleep 0.5
    done
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
