#!/usr/bin/env bash
# Starts the real program on a virtual screen as a person does (a login
# typed into the Login window, the seven lists opened from the View menu)
# and ends it each way a person or the desktop does: File, Exit; the main
# window's close button; SIGTERM. Every way must end the process with exit
# status 0, never a crash.
#
# usage: program_exit.sh TESSARINE TESSARINE-ADMIN [WAY...]
#   WAY: menu, close, sigterm (default all three) on a SQLite database;
#   pg-menu too when TESSARINE_PG_HOST names the tests' PostgreSQL server.
set -uo pipefail
app="$1"; admin="$2"; shift 2
ways=("$@")
if [ ${#ways[@]} -eq 0 ]; then
    ways=(menu close sigterm)
    [ -n "${TESSARINE_PG_HOST:-}" ] && ways+=(pg-menu)
fi

if [ "${PROGRAM_EXIT_ON_SCREEN:-}" != 1 ]; then
    exec env PROGRAM_EXIT_ON_SCREEN=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$app" "$admin" "${ways[@]}"
fi

work="$(mktemp -d /tmp/tessarine-exit.XXXXXX)"
trap 'rm -rf "$work"' EXIT
password='Exit-Check-1'
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

wait_window() { # NAME-REGEX: prints the first visible window's id
    for _ in $(seq 1 150); do
        local w
        w="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.2
    done
    return 1
}

wait_gone() {
    for _ in $(seq 1 150); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}

# The main window's menu bar, by the keyboard once a menu is open.
open_menu() { # WINDOW RIGHTS: clicks "File", then moves RIGHTS menus on
    xdotool mousemove --window "$1" 18 10 click 1
    sleep 0.4
    for _ in $(seq 1 "$2"); do xdotool key Right; sleep 0.1; done
}

# What a window manager sends when the close button is pressed.
press_close_button() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
event = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
w.send_event(event, event_mask=X.NoEventMask)
d.flush()
PY
}

run_way() {
    local way="$1" home="$work/$1" args=()
    mkdir -p "$home"
    if [ "$way" = pg-menu ]; then
        local db="tess_exit_$$"
        PGOPTIONS='-c client_min_messages=warning' psql -h "$TESSARINE_PG_HOST" -p "$TESSARINE_PG_PORT" -U "$TESSARINE_PG_USER" -d "$TESSARINE_PG_DB" \
            -qc "drop database if exists $db" -qc "create database $db" >/dev/null || { fail "$way: no database"; return; }
        local conninfo="host=$TESSARINE_PG_HOST port=$TESSARINE_PG_PORT dbname=$db user=$TESSARINE_PG_USER"
        "$admin" init-db --pg "$conninfo" >"$home/admin.log" 2>&1 || { fail "$way: init-db"; return; }
        printf '%s\n' "$password" | "$admin" set-password admin --pg "$conninfo" >>"$home/admin.log" 2>&1
        args=(--pg "$conninfo")
    else
        "$admin" init-db --sqlite "$home/tessarine.mdb" >"$home/admin.log" 2>&1 || { fail "$way: init-db"; return; }
        printf '%s\n' "$password" | "$admin" set-password admin --sqlite "$home/tessarine.mdb" >>"$home/admin.log" 2>&1
    fi

    QT_QPA_PLATFORM=xcb "$app" --home "$home" "${args[@]}" >"$home/app.log" 2>&1 &
    local pid=$!
    local login
    if ! login="$(wait_window '^Login$')"; then
        fail "$way: no Login window"; kill -9 "$pid" 2>/dev/null; return
    fi
    xdotool windowfocus --sync "$login" 2>/dev/null
    # The name is "admin" already; the password box has the focus.
    xdotool type --delay 15 "$password"
    xdotool key Return
    if ! wait_gone '^Login$'; then
        fail "$way: the Login window stayed open"; kill -9 "$pid" 2>/dev/null; return
    fi
    local main
    main="$(wait_window '^Tessarine')" || { fail "$way: no main window"; kill -9 "$pid" 2>/dev/null; return; }
    sleep 1
    # View: Project List, Tasks of Project, (Calendar), Persons, Materials,
    # Money, Documents, Companies; the menu opens on its first item.
    for item in 0 1 3 4 5 6 7; do
        open_menu "$main" 1
        for _ in $(seq 1 "$item"); do xdotool key Down; done 2>/dev/null
        xdotool key Return
        sleep 0.8
    done
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "$way: the program ended while opening the lists (status $?)"; return; }

    case "$way" in
    menu | pg-menu)
        open_menu "$main" 0
        xdotool key Up Return # Exit is the File menu's last item
        ;;
    close) press_close_button "$main" ;;
    sigterm) kill -TERM "$pid" ;;
    esac
    local status=
    for _ in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; status=$?
            break
        fi
        sleep 0.2
    done
    if [ -z "$status" ]; then
        fail "$way: still running 20 s later"; kill -9 "$pid" 2>/dev/null; return
    fi
    if [ "$status" -ne 0 ]; then
        fail "$way: exit status $status"; sed 's/^/    /' "$home/app.log" >&2
        return
    fi
    echo "ok: $way (exit status 0)"
}

for way in "${ways[@]}"; do
    run_way "$way"
done
passed=$(( ${#ways[@]} - failures ))
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
