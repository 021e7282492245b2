#!/usr/bin/env bash
# Starts a hokm-server on an empty folder (its embedded store), runs hokm-load against it with
# the given arguments, prints the tool's line and removes the folder.
#
#   bench/load/fresh_server_run.sh SERVER LOAD --clients 1000 --seconds 10 --scenario signin
#
# HOKM_FRESH_DIR picks where the folder is made (default /tmp; /dev/shm keeps the disk out).
set -euo pipefail
server=$(realpath "$1") load=$(realpath "$2")
shift 2
work=$(mktemp -d ${HOKM_FRESH_DIR:-/tmp}/hokm-fresh-XXXXXX)
port=$((23000 + RANDOM % 2000))
(cd "$work" && exec "$server" --bind 127.0.0.1 --port "$port" > server.out 2>&1) &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q "Serving on" "$work/server.out" 2>/dev/null && break; sleep 0.1; done
"$load" --server "127.0.0.1:$port" "$@"
