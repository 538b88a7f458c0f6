#!/usr/bin/env bash
# Times opening "select PKey, FirstName, MiddleName, LastName, Phone from
# PersonList" (100,000 persons) three ways:
#   1. in-process medians: Recordset (DataGateway::openRecordset) against a
#      bare forward-only QSqlQuery that reads every value;
#   2. whole processes with /usr/bin/time: the benchmark program opening
#      once as Recordset, once as bare query, and the sqlite3 shell running
#      the same SELECT (output to /dev/null).
# Usage: bench/recordset/run.sh [BUILD_DIR] [ROWS]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-${TESSARINE_BUILD:-$ROOT/build}}"
ROWS="${2:-100000}"
BIN="$BUILD/bench/recordset/bench_recordset"
[ -x "$BIN" ] || cmake --build "$BUILD" --target bench_recordset
WORK="$(mktemp -d /tmp/tess-bench-recordset.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
DB="$WORK/persons.db"
SQL="select PKey, FirstName, MiddleName, LastName, Phone from PersonList"

"$BIN" generate "$DB" --rows "$ROWS"
echo "== in-process, 15 runs each (ms)"
"$BIN" compare "$DB" --repeat 15
echo "== the same with a DATETIME and a DOUBLE column (typed values)"
"$BIN" compare "$DB" --repeat 9 --sql "select PKey, FirstName, MiddleName, LastName, Phone, Birthday, HourlyRate from PersonList"

echo "== whole processes, 5 runs each (elapsed seconds, max RSS)"
timed() {
    local label="$1"; shift
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f "$label %e s %M KB" "$@" >/dev/null
    done
}
timed "recordset   " "$BIN" recordset "$DB" --repeat 1
timed "bare query  " "$BIN" query "$DB" --repeat 1
if command -v sqlite3 >/dev/null; then
    timed "sqlite3 shell" sqlite3 "$DB" "$SQL"
else
    echo "sqlite3 shell not installed"
fi
