#!/usr/bin/env bash
# The soak: a crowd of kelp-bots plays against a kelp-server on this machine that is killed
# (SIGKILL) and started again on the same database twice, at a third and at two thirds of the run.
# It passes when, at the end, every bot is playing again and every account's money (coins, bank,
# diamonds, vouchers) adds up to its money log.
#
#   scripts/soak.sh [--minutes M | --seconds S] [--bots N] [--build DIR]
#                   [--server-program PATH] [--bots-program PATH]
#
# Defaults: 30 minutes, 50 bots, the programs of the build folder build/ (built when missing).
# The test command runs a two-minute version. Traffic stays on 127.0.0.0/8; every wait is bounded.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

seconds=1800
bots=50
build="$root/build"
server_program=""
bots_program=""
while (($#)); do
  case $1 in
    --minutes) seconds=$(($2 * 60)); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --bots) bots=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --server-program) server_program=$2; shift 2 ;;
    --bots-program) bots_program=$2; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
if ((seconds < 30 || seconds > 86400 || bots < 1 || bots > 5000)); then
  echo "soak: wants 30 to 86400 seconds and 1 to 5000 bots" >&2
  exit 2
fi
if [[ -z $server_program || -z $bots_program ]]; then
  if [[ ! -f $build/build.ninja ]]; then
    source "$root/scripts/common.sh"
    kelp_install_packages
    kelp_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- kelp-server kelp-bots game_paths
  else
    cmake --build "$build" --target kelp-server kelp-bots game_paths > /dev/null
  fi
  server_program=${server_program:-$build/server/host/kelp-server}
  bots_program=${bots_program:-$build/tools/bots/kelp-bots}
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kelp-soak.XXXXXX")
server_pid=""
bots_pid=""
finish() {
  [[ -n $bots_pid ]] && kill "$bots_pid" 2> /dev/null || true
  [[ -n $server_pid ]] && kill -KILL "$server_pid" 2> /dev/null || true
  wait 2> /dev/null || true
}
trap finish EXIT

# Starts kelp-server on the soak's database and waits (at most 30 s) until it listens. The first
# start takes any free port; the restarts take the same one, so that the bots find it again.
start_server() {
  local port=$1 starts=$2
  local out="$work/server-$starts.out"
  "$server_program" --listen "127.0.0.1:$port" --db "$work/soak.db" --hash-cost lowest \
    --tables $((bots / 4 + 1)) > "$out" 2>> "$work/server.log" &
  server_pid=$!
  for _ in $(seq 300); do
    if grep -q "^plaza listening on" "$out" 2> /dev/null; then
      plaza_port=$(sed -n 's/^plaza listening on .*:\([0-9]*\)$/\1/p' "$out" | head -n 1)
      return 0
    fi
    kill -0 "$server_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL "$server_pid" 2> /dev/null || true
  wait "$server_pid" 2> /dev/null || true
  server_pid=""
  return 1
}

# A restart may find the port still held for a moment: a few tries, a second apart.
restart_server() {
  local starts=$1
  for _ in 1 2 3 4 5; do
    start_server "$plaza_port" "$starts" && return 0
    sleep 1
  done
  return 1
}

status=0
plaza_port=0
start_server 0 1 || { echo "soak: kelp-server did not start"; tail -n 20 "$work/server.log"; exit 1; }
echo "soak: $bots bots for $seconds s against kelp-server on 127.0.0.1:$plaza_port (work folder $work)"
began=$(date +%s)
"$bots_program" --server "127.0.0.1:$plaza_port" --bots "$bots" --seconds "$seconds" --rejoin --name soak \
  > "$work/bots.txt" 2> "$work/bots.log" &
bots_pid=$!

for kill_number in 1 2; do
  at=$((began + seconds * kill_number / 3))
  while (($(date +%s) < at)) && kill -0 "$bots_pid" 2> /dev/null; do sleep 1; done
  kill -KILL "$server_pid"
  wait "$server_pid" 2> /dev/null || true
  echo "soak: kelp-server killed ($kill_number of 2) at $(($(date +%s) - began)) s"
  if ! restart_server $((kill_number + 1)); then
    echo "soak: kelp-server did not start again"; status=1; break
  fi
done

# The bots end by themselves when their time is up; a minute more at the most.
deadline=$((began + seconds + 60))
while kill -0 "$bots_pid" 2> /dev/null && (($(date +%s) < deadline)); do sleep 1; done
if kill -0 "$bots_pid" 2> /dev/null; then
  echo "soak: the bots did not finish in time"; status=1
  kill "$bots_pid" 2> /dev/null || true
fi
wait "$bots_pid" 2> /dev/null && bots_status=0 || bots_status=$?
bots_pid=""
cat "$work/bots.txt"
if ((bots_status != 0)); then
  echo "soak: not every bot was playing at the end"; status=1
fi

if [[ -n $server_pid ]]; then
  kill -TERM "$server_pid"
  for _ in $(seq 300); do kill -0 "$server_pid" 2> /dev/null || break; sleep 0.1; done
  kill -KILL "$server_pid" 2> /dev/null || true
  wait "$server_pid" 2> /dev/null || true
  server_pid=""
fi
if ! "$bots_program" --reconcile "$work/soak.db"; then
  echo "soak: the money does not add up"; status=1
fi
# Claims the table refused, logged once per seat and kind: two nets on one fish, or a net sent
# before the tide's news, are races of the game, not faults.
echo "soak: claims the server refused (once per seat and kind):"
grep 'refused:' "$work/server.log" | sed 's/.*refused: //; s/ (chair.*//' | sort | uniq -c || true

if ((status == 0)); then
  echo "soak: passed"
  rm -rf "$work"
else
  echo "soak: FAILED; the logs are in $work"
  tail -n 20 "$work/server.log"
fi
exit $status
