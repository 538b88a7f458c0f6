#!/usr/bin/env bash
# Follows the README's office section line by line on a PostgreSQL cluster
# of its own (not the test service's): every block marked "office-check"
# runs as written, with only the server's name, ports and file places put in
# for this machine. Then a workstation starts with `tessarine --pg`, on a
# virtual screen, and logs in as the administrator.
# Usage: tools/office-setup-check.sh [BUILD_DIR]   (exits non-zero on failure)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
PG_PORT="${TESSARINE_OFFICE_PG_PORT:-55499}"
WEB_PORT="${TESSARINE_OFFICE_WEB_PORT:-58443}"
ADMIN_PASSWORD='office admin pass'
pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)"

work="$(mktemp -d /tmp/tessarine-office.XXXXXX)"
chmod 755 "$work"
mkdir -p "$work/pg" "$work/home" "$work/etc" "$work/log" "$work/ws"
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
[ "$(id -u)" = 0 ] && chown postgres "$work/pg"

pids=()
finish() {
    local rc=$?
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    # The README's server block starts the web server as a child of its
    # shell: it is found by the work folder on its command line.
    pkill -f -- "$work/etc/server.crt" 2>/dev/null || true
    wait 2>/dev/null || true
    as_pg "$pgbin/pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1 || true
    if [ $rc -ne 0 ]; then
        echo "office setup check FAILED (files kept in $work)" >&2
        tail -n 20 "$work"/*.log "$work"/log/*.log 2>/dev/null >&2 || true
    else
        rm -rf "$work"
        echo "office setup check passed"
    fi
}
trap finish EXIT
fail() { echo "office setup check: $*" >&2; exit 1; }

# The indented lines after "<!-- office-check: NAME -->" in the README.
block() {
    local text
    text="$(awk -v name="$1" '
        $0 == "<!-- office-check: " name " -->" { on = 1; next }
        on && /^    / { sub(/^    /, ""); print; next }
        on { exit }' "$ROOT/README.md")"
    [ -n "$text" ] || fail "the README has no block \"$1\""
    printf '%s\n' "$text"
}

# "sudo -u postgres" of the README: the cluster's superuser on its socket.
sudo_as_postgres='sudo() {
    [ "${1:-}" = -u ] && shift 2
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- env PGHOST="$PGHOST" PGPORT="$PGPORT" "$@"
    else PGUSER=postgres "$@"; fi
}'

# Runs a README block with the office's environment: the cluster on its own
# port (PGPORT, as a server's default port would be), its socket for the
# superuser, the built programs on PATH and a home for ~/.pgpass.
run_block() {
    local name="$1"; shift
    { echo "set -euo pipefail"; echo "$sudo_as_postgres"; block "$name" | sed "$@"; } > "$work/$name.sh"
    echo "== README: $name"
    (cd "$work" && env HOME="$work/home" PGPORT="$PG_PORT" PGHOST="$work/pg" \
        PATH="$BUILD/src/admin:$BUILD/src/app:$BUILD/src/server:$pgbin:$PATH" bash "$work/$name.sh")
}

echo "== a PostgreSQL cluster of its own on port $PG_PORT"
as_pg "$pgbin/initdb" -D "$work/pg/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 -E UTF8 \
    > "$work/initdb.log" 2>&1
as_pg "$pgbin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-p $PG_PORT -k $work/pg -c listen_addresses=localhost -c fsync=off" start > /dev/null

run_block roles -e ''
run_block pgpass -e ''
run_block database -e '' <<< "$ADMIN_PASSWORD"
owner="$(as_pg psql -h "$work/pg" -p "$PG_PORT" -U postgres -Atc \
    "select pg_get_userbyid(datdba) from pg_database where datname = 'tessarine'")"
[ "$owner" = tessarine ] || fail "the database is owned by \"$owner\", not by tessarine"
run_block read-role -e ''

echo "== a certificate for the web server"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$work/etc/server.key" -out "$work/etc/server.crt" > "$work/openssl.log" 2>&1
run_block server -e "s#0\.0\.0\.0:8443#localhost:$WEB_PORT#" -e "s#/etc/tessarine/#$work/etc/#g" \
    -e "s#/var/log/#$work/log/#g" > "$work/webdb.log" 2>&1 &
pids+=($!)
logon() {
    curl -sS --cacert "$work/etc/server.crt" -G "https://localhost:$WEB_PORT/tessarine/logon.asp" \
        --data-urlencode "ID=admin" --data-urlencode "PW=$1"
}
answer=""
for _ in $(seq 1 100); do
    answer="$(logon "$ADMIN_PASSWORD" 2>/dev/null)" && break
    sleep 0.2
done
grep -q '<z:row' <<< "$answer" || fail "the web server did not log the administrator in: $answer"

echo "== a workstation: tessarine --pg, logging in on a virtual screen"
# The role's password comes from ~/.pgpass, as the README says.
ws_home="$work/ws"
# "tessarine ..." in the README block gets the portable folder through an
# wrapper, so the check never touches the user's own settings.
mkdir -p "$work/bin"
cat > "$work/bin/tessarine" <<EOF
#!/bin/sh
exec "$BUILD/src/app/tessarine" --home "$ws_home" "\$@"
EOF
chmod 755 "$work/bin/tessarine"
block workstation | sed -e 's#office-server#localhost#' > "$work/workstation.sh"
xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
    set -euo pipefail
    HOME="'"$work/home"'" PGPORT='"$PG_PORT"' PGAPPNAME=tessarine-office-check \
        PATH="'"$work/bin"':$PATH" bash "'"$work/workstation.sh"'" > "'"$work/tessarine.log"'" 2>&1 &
    app=$!
    trap "kill $app 2>/dev/null || true" EXIT
    for _ in $(seq 1 100); do xdotool search --name "^Login$" >/dev/null 2>&1 && break; sleep 0.2; done
    login="$(xdotool search --name "^Login$" | head -1)"
    [ -n "$login" ] || { echo "no login window" >&2; exit 1; }
    xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
    # The name is "admin" already; the password box has the focus.
    xdotool type --delay 20 "'"$ADMIN_PASSWORD"'"
    xdotool key Return
    for _ in $(seq 1 100); do xdotool search --name "^Login$" >/dev/null 2>&1 || break; sleep 0.2; done
    if xdotool search --name "^Login$" >/dev/null 2>&1; then echo "the login window stayed open" >&2; exit 1; fi
    # Logged in: the program reads the calendar on its connection.
    for _ in $(seq 1 50); do
        n="$(psql -h "'"$work/pg"'" -p '"$PG_PORT"' -U postgres -Atc \
            "select count(*) from pg_stat_activity where application_name = '"'"'tessarine-office-check'"'"'")"
        [ "$n" -gt 0 ] && exit 0
        sleep 0.2
    done
    echo "the workstation holds no connection to the database" >&2
    exit 1
' || fail "the workstation did not log in (see $work/tessarine.log)"
grep -q '^Postgres=1' "$ws_home/Tessarine.ini" || fail "the workstation did not keep the PostgreSQL connection"
if grep -q 'owner-password' "$ws_home/Tessarine.ini"; then fail "a password reached Tessarine.ini"; fi
