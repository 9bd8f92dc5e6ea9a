#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: Unix socket only, in a fresh temporary folder.
#
#   eval "$(scripts/pg-test-server.sh start)"   # prints export lines for STRATIVA_TEST_PG, STRATIVA_PG_DIR
#   scripts/pg-test-server.sh stop "$STRATIVA_PG_DIR"
#
# STRATIVA_TEST_PG is a libpq URI for the superuser role "strativa" on the maintenance database
# "postgres"; the tests make their own databases through it. Also made: the role "strativa_pw"
# (password "secret", asked for by the server) for the password paths and "strativa_reader" for a
# role that may only read. Runs as any user; as root the
# cluster runs under the postgres account. Nothing outside the temporary folder is touched.
set -euo pipefail

bindir=""
for candidate in "$(pg_config --bindir 2>/dev/null || true)" /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  if [ -n "$candidate" ] && [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
    bindir=$candidate
    break
  fi
done

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

start() {
  if [ -z "$bindir" ]; then
    echo "pg-test-server: initdb/pg_ctl not found (install the postgresql package: scripts/setup.sh)" >&2
    exit 1
  fi
  local dir port
  dir=$(mktemp -d "${TMPDIR:-/tmp}/strativa-pg.XXXXXX")
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  # The socket lives in our own folder, so the port number only has to be valid.
  port=$((20000 + RANDOM % 20000))
  if ! as_owner "$bindir/initdb" -D "$dir/data" -U strativa -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
      >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  # The role strativa_pw must give a password; everyone else is trusted on this private socket.
  as_owner sh -c "cat > '$dir/data/pg_hba.conf'" <<'EOF'
local all strativa_pw scram-sha-256
local all all trust
EOF
  if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -p $port -c fsync=off \
          -c synchronous_commit=off -c full_page_writes=off -c max_connections=120" >/dev/null; then
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    exit 1
  fi
  local i
  for i in $(seq 1 100); do
    if pg_isready -q -h "$dir" -p "$port" -d postgres -U strativa; then
      break
    fi
    sleep 0.1
  done
  if ! pg_isready -q -h "$dir" -p "$port" -d postgres -U strativa; then
    echo "pg-test-server: the server did not become ready" >&2
    cat "$dir/server.log" >&2 || true
    stop "$dir"
    exit 1
  fi
  "$bindir/psql" -q -X -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U strativa -d postgres >/dev/null <<'EOF'
CREATE ROLE strativa_pw LOGIN PASSWORD 'secret';
CREATE ROLE strativa_reader LOGIN;
EOF
  echo "export STRATIVA_PG_DIR='$dir'"
  echo "export STRATIVA_TEST_PG='postgresql://strativa@/postgres?host=$dir&port=$port'"
}

stop() {
  local dir=${1:-${STRATIVA_PG_DIR:-}}
  case "$dir" in
    */strativa-pg.*) ;;
    *) echo "pg-test-server: stop needs the folder that start printed" >&2; exit 2 ;;
  esac
  if [ -f "$dir/data/postmaster.pid" ] && [ -n "$bindir" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  *) echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
