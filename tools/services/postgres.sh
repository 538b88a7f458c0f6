#!/usr/bin/env bash
# PostgreSQL on a private socket folder and a loopback port, for the tests.
# start: prints the variables the tests read; stop: shuts it down.
set -euo pipefail
cmd="$1"; rundir="$2"
dir="$rundir/pg"
port="${TESSARINE_PG_PORT:-55432}"
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)"
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

case "$cmd" in
start)
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres "$dir"
    as_pg "$bin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 >"$dir/initdb.log" 2>&1
    as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off" start >&2
    as_pg "$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -qc "create database tessarine_test" >&2
    # The role the web database server reads through: it may log in and
    # nothing else; each test database grants it SELECT on its tables.
    as_pg "$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -qc "create role tess_reader login" >&2
    # ... and reaches nothing past its own reading (as the README sets it
    # up); template1 passes the revokes on to every test database.
    as_pg "$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -qc \
        "alter role tess_reader set track_activities = off" >&2
    for db in template1 tessarine_test; do
        as_pg "$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -d "$db" -q >&2 <<'SQL'
DO $$ DECLARE f regprocedure; BEGIN
  FOR f IN SELECT p.oid::regprocedure FROM pg_proc p
           WHERE p.proname IN ('pg_terminate_backend', 'pg_cancel_backend', 'pg_logical_emit_message')
              OR p.proname LIKE 'pg\_advisory\_%' OR p.proname LIKE 'pg\_try\_advisory\_%'
              OR p.proname LIKE 'lo\_%' OR p.proname LIKE 'pg\_read\_%' OR p.proname LIKE 'dblink%'
  LOOP EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f); END LOOP;
END $$;
SQL
    done
    echo "TESSARINE_PG_HOST=127.0.0.1"
    echo "TESSARINE_PG_PORT=$port"
    echo "TESSARINE_PG_USER=postgres"
    echo "TESSARINE_PG_DB=tessarine_test"
    echo "TESSARINE_PG_READ_USER=tess_reader"
    ;;
stop)
    [ -d "$dir/data" ] && as_pg "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >&2 || true
    ;;
esac
