#!/usr/bin/env bash
# Runs hokm-server on a MongoDB-wire test server behind hokm-slow-proxy and drives it with
# hokm-load. One fresh data folder and database per run; prints one line per run.
#
#   bench/load/slow_store_runs.sh BUILD signin DELAY_MS WORKERS CLIENTS SECONDS
#       closed-loop device sign-ins: the sign-in rate and its latency
#   bench/load/slow_store_runs.sh BUILD side-by-side DELAY_MS WORKERS KEEPALIVE_CLIENTS SECONDS
#       keep-alives of KEEPALIVE_CLIENTS clients (paced, 2 a second each) while 100 other
#       clients sign in without pause: the keep-alives' latency
set -euo pipefail
build=$(cd "$1" && pwd)
mode=$2 delay=$3 workers=$4 clients=$5 seconds=$6
work=$(mktemp -d /tmp/hokm-slow-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The wire server stops when its standard input closes: a fifo held open keeps it up.
mkfifo "$work/hold"
"$build/tools/mongo-wire/mongo-wire" -data "$work/mongo" < "$work/hold" > "$work/mongo.out" 2>&1 &
pids+=($!)
exec 3> "$work/hold"
for _ in $(seq 100); do grep -q READY "$work/mongo.out" && break; sleep 0.1; done
mongo_port=$(sed -n 's#.*mongodb://127.0.0.1:\([0-9]*\)/.*#\1#p' "$work/mongo.out")

"$build/bin/hokm-slow-proxy" --target "$mongo_port" --delay-ms "$delay" > "$work/proxy.out" &
pids+=($!)
for _ in $(seq 100); do grep -q READY "$work/proxy.out" && break; sleep 0.1; done
proxy_port=$(awk '/READY/ {print $2}' "$work/proxy.out")

port=$((21000 + RANDOM % 2000))
(cd "$work" && exec "$build/bin/hokm-server" --bind 127.0.0.1 --port "$port" \
  --store "mongodb://127.0.0.1:$proxy_port/" --database bench --store-workers "$workers" \
  > "$work/server.out" 2>&1) &
pids+=($!)
for _ in $(seq 100); do grep -q "Serving on" "$work/server.out" && break; sleep 0.1; done

load="$build/bin/hokm-load --server 127.0.0.1:$port"
if [ "$mode" = signin ]; then
  result=$($load --clients "$clients" --scenario signin --seconds "$seconds")
  echo "delay=$delay workers=$workers clients=$clients $result"
else
  $load --clients 100 --scenario signin --seconds $((seconds + 20)) > "$work/signin.json" &
  signer=$!
  sleep 10  # the sign-in clients connected and signing in
  result=$($load --clients "$clients" --scenario keepalive --rate $((clients * 2)) \
    --seconds "$seconds")
  wait "$signer" || true
  echo "delay=$delay workers=$workers keepalive: $result signin: $(cat "$work/signin.json")"
fi
