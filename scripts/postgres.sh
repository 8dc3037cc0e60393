# A throwaway PostgreSQL cluster for the test command: initdb into a temporary folder as an
# unprivileged user (nobody when the command runs as root), listening on a free port of
# 127.0.0.1 only, with a random password, without syncing to disk (nothing in it outlives the
# run). Sourced by test.sh after common.sh.
#
# kelp_start_postgres exports KELP_TEST_POSTGRES_URL (the URL holds no password: PGPASSWORD does)
# or, when the cluster cannot start, says why in one line and exports nothing; the PostgreSQL
# tests then skip. kelp_stop_postgres ends it and removes its folder.

kelp_postgres_dir=""

kelp_start_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
    echo "!! PostgreSQL is not installed: the PostgreSQL store and multi-process tests skip"
    return 0
  fi
  local as=()
  if [[ $(id -u) -eq 0 ]]; then
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  kelp_postgres_dir=$(mktemp -d /tmp/kelp-postgres.XXXXXX)
  chmod 0700 "$kelp_postgres_dir"
  local password
  password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  printf '%s\n' "$password" > "$kelp_postgres_dir/password"
  [[ ${#as[@]} -gt 0 ]] && chown -R nobody:nogroup "$kelp_postgres_dir"
  if ! "${as[@]}" "$bin/initdb" -D "$kelp_postgres_dir/data" -U kelp --auth=scram-sha-256 \
      --pwfile="$kelp_postgres_dir/password" -E UTF8 --locale=C.UTF-8 > "$kelp_postgres_dir/initdb.log" 2>&1; then
    echo "!! PostgreSQL did not start (initdb failed: $(tail -n 1 "$kelp_postgres_dir/initdb.log")):" \
      "the PostgreSQL store and multi-process tests skip"
    kelp_stop_postgres
    return 0
  fi
  local port started=""
  for _ in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null && continue  # taken
    if "${as[@]}" "$bin/pg_ctl" -D "$kelp_postgres_dir/data" -l "$kelp_postgres_dir/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $kelp_postgres_dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start > /dev/null 2>&1; then
      started=yes
      break
    fi
  done
  if [[ -z "$started" ]]; then
    echo "!! PostgreSQL did not start ($(tail -n 1 "$kelp_postgres_dir/server.log" 2> /dev/null)):" \
      "the PostgreSQL store and multi-process tests skip"
    kelp_stop_postgres
    return 0
  fi
  export PGPASSWORD=$password
  export KELP_TEST_POSTGRES_URL="postgresql://kelp@127.0.0.1:$port/postgres"
  echo "PostgreSQL for the tests on 127.0.0.1:$port"
}

kelp_stop_postgres() {
  [[ -n "$kelp_postgres_dir" ]] || return 0
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -f "$kelp_postgres_dir/data/postmaster.pid" ]]; then
    local as=()
    [[ $(id -u) -eq 0 ]] && as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    "${as[@]}" "$bin/pg_ctl" -D "$kelp_postgres_dir/data" -m immediate -w stop > /dev/null 2>&1 || true
  fi
  rm -rf "$kelp_postgres_dir"
  kelp_postgres_dir=""
  unset KELP_TEST_POSTGRES_URL PGPASSWORD
}
