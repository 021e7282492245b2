#!/bin/bash
# A loaded server while its push endpoint hangs. Runs the load tool against a fresh server three
# times: a warm-up, a run without pushes, and a run while the administration tool sends a
# notifying message to a connected player every 0.2 s and the push endpoint accepts every
# connection and never answers. Prints the load tool's p50/p99 and time-outs of the last two runs
# and what the server logged of its pushes.
#
#   bench/admin/push_hang.sh [BUILD_DIR] [SECONDS]
#
# Extra arguments for the load tool come from LOAD_ARGS (default: 500 clients, accounts
# scenario, 2 000 requests/s).
set -euo pipefail
bin=$(realpath "${1:-build}")/bin seconds=${2:-10}
port=${PORT:-21750} push_port=${PUSH_PORT:-21751}
args=${LOAD_ARGS:---clients 500 --scenario accounts --rate 2000}
work=$(mktemp -d /tmp/hokm-push-hang.XXXXXX)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# An endpoint that takes every connection and never answers.
python3 -c '
import socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(512); held = []
while True: held.append(s.accept()[0])' "$push_port" &
pids+=($!)

export HOKM_ADMIN_PASSWORD=bench-admin
(cd "$work" && exec env HOKM_PUSH_URL="http://127.0.0.1:$push_port/fcm/send" \
   HOKM_PUSH_TIMEOUT_MS=60000 "$bin/hokm-server" --bind 127.0.0.1 --port "$port" \
   --store "sqlite:$work/hokm.db" >server.log 2>&1) &
pids+=($!)
for ((i = 0; i < 100; ++i)); do
  ss -Hlun "sport = :$port" | grep -q . && break
  sleep 0.05
done

# The addressee: a player that stays connected for both runs.
"$bin/hokm-bot" --server 127.0.0.1:"$port" --data "$work/bot" --name PushTarget \
  --seconds $((seconds * 3 + 30)) >"$work/bot.log" 2>&1 &
pids+=($!)
target=""
for ((i = 0; i < 100; ++i)); do
  [[ -n $target ]] && break
  sleep 0.1
  target=$("$bin/hokm-admin" --server 127.0.0.1:"$port" --json user find --name PushTarget \
             2>/dev/null | python3 -c 'import json,sys; print(json.load(sys.stdin)["userId"])' \
             2>/dev/null || true)
done
[[ -n $target ]] || { echo "the player did not sign in" >&2; exit 1; }

summary() {
  python3 -c '
import json, sys
r = json.loads(sys.argv[1])
for code, op in sorted(r["ops"].items()):
    print("  %-8s op %-3s p50 %6.2f ms  p99 %6.2f ms  timeouts %d" % (sys.argv[2], code,
          op["p50_ms"], op["p99_ms"], op["timeouts"]))' "$1" "$2"
}

summary "$("$bin/hokm-load" --server 127.0.0.1:"$port" --seconds "$seconds" $args)" warm-up
summary "$("$bin/hokm-load" --server 127.0.0.1:"$port" --seconds "$seconds" $args)" quiet
(for ((n = 0; n < seconds * 5 + 10; ++n)); do
   "$bin/hokm-admin" --server 127.0.0.1:"$port" sms send --to "$target" --title bench \
     --body "push $n" --notify >/dev/null 2>&1 || true
   sleep 0.2
 done) &
sender=$!
pids+=($sender)
summary "$("$bin/hokm-load" --server 127.0.0.1:"$port" --seconds "$seconds" $args)" hanging
kill "$sender" 2>/dev/null || true
echo "  administrator sign-ins: $(grep -c 'Admin Signed In' "$work/server.log")," \
     "pushes finished: $(grep -c 'Push Sent\|Push Failed' "$work/server.log" || true)," \
     "dropped: $(grep -c 'Push Dropped' "$work/server.log" || true)"
