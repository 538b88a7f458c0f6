#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with dpkg and
# checks what was installed: the programs answer from /usr without a
# display, find their templates there, the web server serves the
# database the package made through the service's own command line (as
# the service user), and the desktop, AppStream, systemd and lintian
# checkers pass. Removes the package again at the end.
# Usage: tools/package-check.sh [BUILD]
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
export TESSARINE_BUILD="${1:-${TESSARINE_BUILD:-$ROOT/build}}"
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo

failures=0
checks=0
check() { # check DESCRIPTION COMMAND...
    local what="$1"; shift
    checks=$((checks + 1))
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

bash "$ROOT/tools/package" || { echo "FAILED: building the package"; exit 1; }
deb=$(readlink -f "$(ls -t "$TESSARINE_BUILD"/packages/tessarine_*.deb | head -1)")
work="$(mktemp -d /tmp/tessarine-package.XXXXXX)"
chmod 755 "$work"
had_user=0; getent passwd tessarine >/dev/null && had_user=1
had_state=0; [ -e /var/lib/tessarine ] && had_state=1
server=""
cleanup() {
    [ -n "$server" ] && $sudo kill "$server" 2>/dev/null
    $sudo dpkg --purge tessarine >/dev/null 2>&1
    # What the package leaves for an office (its user, its database) goes
    # too, unless it was there before the check.
    [ $had_state = 1 ] || $sudo rm -rf /var/lib/tessarine
    [ $had_user = 1 ] || $sudo deluser --system --quiet tessarine >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

echo "== installing $(basename "$deb")"
# apt-get installs the package through dpkg, and what it depends on that
# is not there yet (Qt's plugins, adduser).
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" \
    || { echo "FAILED: installing the package"; exit 1; }

nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TESSARINE_SHARE_DIR "$@"; }

echo "== the programs"
check "tessarine --version without a display" \
    bash -c 'env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/tessarine --version | grep -qx "tessarine [0-9.]*"'
for p in tessarine-admin tessarine-webdb; do
    check "$p --version and --help" bash -c "/usr/bin/$p --version | grep -qx '$p [0-9.]*' && /usr/bin/$p --help | grep -q '^usage: $p'"
done
check "tessarine --bogus exits 2" bash -c 'env -u DISPLAY /usr/bin/tessarine --bogus 2>/dev/null; [ $? = 2 ]'
check "tessarine-admin init-db --sqlite" nodisplay /usr/bin/tessarine-admin init-db --sqlite "$work/x.db"
check "the new database is a Tessarine database" \
    bash -c "sqlite3 '$work/x.db' 'select UserName from users' | grep -qx admin"
# The program makes the user's database from the installed template.
mkdir -p "$work/home"
timeout 20 xvfb-run -a env -u TESSARINE_SHARE_DIR QT_QPA_PLATFORM=xcb /usr/bin/tessarine --home "$work/home" \
    >"$work/app.log" 2>&1
check "tessarine copies the installed template into a new program folder" test -s "$work/home/tessarine.mdb"
check "man tessarine-admin" bash -c 'man -w tessarine-admin >/dev/null && man -w 8 tessarine-webdb >/dev/null && man -w tessarine >/dev/null'
check "icons, sound, help, templates" bash -c '
    for s in 16 22 24 32 48 64 128 256; do test -s /usr/share/icons/hicolor/${s}x$s/apps/tessarine.png || exit 1; done
    test -s /usr/share/icons/hicolor/scalable/apps/tessarine.svg && test -s /usr/share/tessarine/sounds/alarm.wav &&
    test -s /usr/share/tessarine/help/index.html && test -s /usr/share/tessarine/templates/tessarine.ddb'

echo "== the web database server as the service runs it"
check "postinst made the user tessarine" getent passwd tessarine
check "postinst made /var/lib/tessarine/office.db" $sudo test -s /var/lib/tessarine/office.db
check "webdb.conf is a conffile" bash -c 'dpkg-query --showformat="\${Conffiles}" -W tessarine | grep -q /etc/tessarine/webdb.conf'
check "the unit is not enabled" test ! -e /etc/systemd/system/multi-user.target.wants/tessarine-webdb.service
unit=/usr/lib/systemd/system/tessarine-webdb.service
check "systemd-analyze verify" systemd-analyze verify "$unit"
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The service's own line as its user, with the port moved: the command
# line wins over the configuration file. setpriv runs the server itself
# (no wrapper that would answer SIGTERM in its place).
$sudo setpriv --reuid=tessarine --regid=tessarine --init-groups env HOME=/var/lib/tessarine \
    $exec_start --listen "127.0.0.1:$port" >"$work/webdb.out" 2>"$work/webdb.err" &
server=$!
for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && break
    sleep 0.2
done
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/logon.asp?ID=nobody&PW=x")
check "tessarine-webdb --config /etc/tessarine/webdb.conf answers (HTTP $code)" test "${code:0:1}" = 2 -o "${code:0:1}" = 4
$sudo kill -TERM "$server"
wait "$server"; rc=$?; server=""
check "tessarine-webdb stops cleanly on SIGTERM (status $rc)" test "$rc" = 0
check "the request lines went to standard error (the journal)" grep -q "logon user=0 refused" "$work/webdb.err"
grep -q "listening on 127.0.0.1:$port" "$work/webdb.out" || { echo "server said:"; cat "$work/webdb.out" "$work/webdb.err"; }

echo "== desktop, AppStream, lintian"
check "desktop-file-validate" desktop-file-validate /usr/share/applications/tessarine.desktop
# A reverse-DNS identifier needs a domain of the project's own; until it
# has one the plain name stays and this is a note, not a failure.
check "appstreamcli validate" appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    /usr/share/metainfo/tessarine.metainfo.xml
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
rc=$?
echo "-- lintian says:"; cat "$work/lintian.txt"
check "lintian shows no error" test "$rc" = 0

echo "== package checks: $((checks - failures)) of $checks passed"
[ "$failures" = 0 ]
