#!/usr/bin/env bash
# Runs each given server in turn, ROUNDS times, each run on a fresh folder, with the server and
# the load tool pinned to cores of their own (so the servers compare on equal terms while other
# work runs elsewhere on the machine). Prints one line per run.
#
#   bench/load/pinned_rounds.sh LOAD name=SERVER [name=SERVER ...] -- hokm-load arguments
#
# ROUNDS (3), SERVER_CPUS (12), LOAD_CPUS (13,14) and DIR (/tmp; /dev/shm keeps the disk out)
# come from the environment.
set -euo pipefail
load=$(realpath "$1")
shift
servers=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  servers+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
for round in $(seq "${ROUNDS:-3}"); do
  for entry in "${servers[@]}"; do
    name=${entry%%=*} server=$(realpath "${entry#*=}")
    work=$(mktemp -d "${DIR:-/tmp}/hokm-pinned-XXXXXX")
    port=$((23000 + RANDOM % 2000))
    (cd "$work" && exec taskset -c "${SERVER_CPUS:-12}" "$server" --bind 127.0.0.1 \
      --port "$port" > server.out 2>&1) &
    pid=$!
    for _ in $(seq 100); do grep -q "Serving on" "$work/server.out" 2>/dev/null && break; sleep 0.1; done
    result=$(taskset -c "${LOAD_CPUS:-13,14}" "$load" --server "127.0.0.1:$port" "$@" | tail -1)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
    echo "round=$round $name $result"
  done
done
