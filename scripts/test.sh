#!/usr/bin/env bash
# Builds and runs every test: the full suite, the sanitizer builds (AddressSanitizer with
# UndefinedBehaviorSanitizer for engine, net, game and the server; ThreadSanitizer for the threads: net's
# receive threads and detector, the server's event loop and hash workers, the engine's texture-loading
# worker), every suite once more shuffled in one process, and the fuzzers for a bounded time. Ends with
# CTest's summary of the full suite. The suites of the full build run on a virtual display (Xvfb) when
# there is none, so that the window tests run too, and beside a throwaway PostgreSQL cluster, so that
# the store suite and the multi-process test run on PostgreSQL too (they skip, saying so once, when
# it cannot start).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$KELP_ROOT/scripts/postgres.sh"
kelp_install_packages

FUZZ_SECONDS=${KELP_FUZZ_SECONDS:-20}
status=0
step() { echo; echo "== $* ($SECONDS s)"; }
# A failed step marks the run failed but the others still run, so one report shows everything.
try() { "$@" || { status=1; echo "!! failed: $*"; }; }

# each_at_once FUNCTION ITEMS...: FUNCTION ITEM for every item, as many at once as there are jobs;
# false when any of them failed.
each_at_once() {
  local function=$1 failed=0 finished pid kept
  local pids=()
  shift
  for item in "$@"; do
    while ((${#pids[@]} >= KELP_JOBS)); do
      wait -n -p finished "${pids[@]}" || failed=1
      kept=(); for pid in "${pids[@]}"; do [[ $pid == "$finished" ]] || kept+=("$pid"); done; pids=("${kept[@]}")
    done
    "$function" "$item" &
    pids+=($!)
  done
  while ((${#pids[@]} > 0)); do
    wait -n -p finished "${pids[@]}" || failed=1
    kept=(); for pid in "${pids[@]}"; do [[ $pid == "$finished" ]] || kept+=("$pid"); done; pids=("${kept[@]}")
  done
  return $failed
}

# sanitized_suite SUITE[|FILTER]: a sanitizer build's suite in one process (its tests' own set-up,
# such as loading every sheet and path, is paid once, not once a test as under CTest), with a
# bound; false, with what it said, when a test fails or the sanitizer reports.
sanitized_suite() {
  local suite=${1%%|*} filter="" log
  [[ $1 == *"|"* ]] && filter=${1#*|}
  log=$(mktemp)
  if (cd "$(dirname "$suite")" && timeout 1200 "./$(basename "$suite")" ${filter:+--gtest_filter="$filter"} > "$log" 2>&1); then
    echo "-- $(basename "$suite")${filter:+ ($filter)}: $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1)"
  else
    echo "-- $(basename "$suite")${filter:+ ($filter)}"
    grep -E "^\[  FAILED  \]|Failure$|ERROR: AddressSanitizer|ERROR: LeakSanitizer|WARNING: ThreadSanitizer|runtime error" "$log" | head -n 20
    tail -n 60 "$log"; echo "!! failed: $suite${filter:+ ($filter)}"
    rm -f "$log"; return 1
  fi
  rm -f "$log"
}

run_ctest() {
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure -j "$KELP_JOBS" --timeout 300 "$@"
}

# A virtual display for the suites that open a window, unless there is one already. It goes when
# the command ends.
start_virtual_display() {
  [[ -n "${DISPLAY:-}" ]] && return 0
  if ! command -v Xvfb > /dev/null; then
    echo "!! no Xvfb: the window tests will skip"
    return 0
  fi
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x720x24 -nolisten tcp 9> "$number_file" > /dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$number_file" ]] && break
    sleep 0.1
  done
  if [[ -s "$number_file" ]]; then
    export DISPLAY=":$(tr -d '[:space:]' < "$number_file")"
    echo "virtual display $DISPLAY"
  else
    echo "!! Xvfb did not start: the window tests will skip"
  fi
  rm -f "$number_file"
}

step "full build"
kelp_build "$KELP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1

step "sanitizers: address + undefined (engine, net, game, server, the game session's faults)"
if kelp_build "$KELP_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug "-DKELP_SANITIZE=address;undefined" \
    "-DKELP_TEST_SUITES=engine;net;game;server;faults" -DKELP_BUILD_BENCH=OFF -- suite_tests; then
  each_at_once sanitized_suite "$KELP_ROOT"/build-asan/tests/{engine,net,game,server}/*_tests || status=1
  # The fault suite plays whole sessions, each in a process of its own.
  try run_ctest "$KELP_ROOT/build-asan" -L faults
else
  status=1
fi

step "sanitizer: thread (net, server, the engine's texture worker)"
if kelp_build "$KELP_ROOT/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DKELP_SANITIZE=thread \
    "-DKELP_TEST_SUITES=net;server;engine" -DKELP_BUILD_BENCH=OFF -- suite_tests; then
  # Of the engine only what has a thread: the texture cache's loading worker.
  each_at_once sanitized_suite "$KELP_ROOT"/build-tsan/tests/{net,server}/*_tests \
    "$KELP_ROOT/build-tsan/tests/engine/engine_tests|TextureCache*" || status=1
else
  status=1
fi

# Each fuzzer runs briefly from its kept corpus. A longer run of one, keeping what it finds:
#   ./scripts/test.sh builds build-fuzz; then, e.g. for an hour on four cores,
#   build-fuzz/fuzz/game_records/fuzz_game_records -max_total_time=3600 -jobs=4 -workers=4 fuzz/corpus/game_records
step "fuzzers (${FUZZ_SECONDS}s each)"
# Light optimisation and line tables are enough for a brief fuzzing run, and build faster.
if CC=clang CXX=clang++ kelp_build "$KELP_ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DKELP_FUZZ=ON -DKELP_BUILD_TESTS=OFF -DKELP_BUILD_BENCH=OFF -- fuzz_targets; then
  # One fuzzer a core at a time; each reports when it ends.
  fuzz_one() {
    local fuzzer=$1 name corpus work
    name=$(basename "$fuzzer")
    corpus="$KELP_ROOT/fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    cp -r "$corpus"/. "$work"/ 2>/dev/null || true
    if "$fuzzer" -max_total_time="$FUZZ_SECONDS" "$work" > "$work.log" 2>&1; then
      echo "-- $name"
    else
      echo "-- $name"; tail -n 40 "$work.log"; echo "!! failed: $name"
      rm -rf "$work" "$work.log"; return 1
    fi
    rm -rf "$work" "$work.log"
  }
  fuzzers=()
  for fuzzer in "$KELP_ROOT"/build-fuzz/fuzz/*/fuzz_*; do
    [[ -x $fuzzer ]] && fuzzers+=("$fuzzer")
  done
  each_at_once fuzz_one "${fuzzers[@]}" || status=1
else
  status=1
fi

# The suites of the full build run on a virtual display; the sanitizer builds stay off it (the GL
# driver's own allocations would read as leaks). Both go when the command ends.
xvfb_pid=""
trap 'kelp_stop_postgres; [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2> /dev/null' EXIT
# Stopped from outside, the command still ends them on its way out.
trap 'exit 130' INT
trap 'exit 143' TERM
start_virtual_display
step "PostgreSQL for the store and multi-process tests"
kelp_start_postgres

# CTest runs one test per process; in one process, in a random order, no test may lean on another.
step "suites shuffled in one process"
shuffled_one() {
  local suite=$1 log
  log=$(mktemp)
  if ! (cd "$(dirname "$suite")" && "./$(basename "$suite")" --gtest_shuffle > "$log" 2>&1); then
    grep -E "Randomizing|FAILED|Failure" "$log" | head -n 20; echo "!! failed: $suite (shuffled)"
    rm -f "$log"; return 1
  fi
  rm -f "$log"
}
suites=()
for suite in "$KELP_ROOT"/build/tests/*/*_tests; do
  [[ -x $suite ]] && suites+=("$suite")
done
each_at_once shuffled_one "${suites[@]}" || status=1

step "full suite"
try run_ctest "$KELP_ROOT/build"
exit $status
