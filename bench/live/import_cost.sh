#!/usr/bin/env bash
# The change log's cost on a bulk write: times `tessarine-admin import-mail`
# of a generated Maildir (COUNT messages, persons added) into a database with
# the change log and its triggers against the same database without them,
# 5 runs each, interleaved; prints each run's seconds and the median ratio.
# Usage: bench/live/import_cost.sh [BUILD_DIR] [COUNT]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-${TESSARINE_BUILD:-$ROOT/build}}"
COUNT="${2:-10000}"
BENCH="$BUILD/bench/import/bench_import_mail"
ADMIN="$BUILD/src/admin/tessarine-admin"
[ -x "$BENCH" ] && [ -x "$ADMIN" ] || cmake --build "$BUILD" --target bench_import_mail tessarine-admin
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 shell" >&2; exit 1; }
WORK="$(mktemp -d /tmp/tess-bench-livecost.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=../timing.sh
source "$ROOT/bench/timing.sh"
"$BENCH" generate "$WORK" "$COUNT"

# The same database without the log: its triggers and table dropped (the
# shell may drop what it could not write through).
cp "$WORK/bench.db" "$WORK/nolog.db"
sqlite3 "$WORK/nolog.db" "SELECT 'DROP TRIGGER ' || name || ';' FROM sqlite_master
                          WHERE type = 'trigger' AND name LIKE 'changelog\_%' ESCAPE '\'" \
    | sqlite3 "$WORK/nolog.db"
sqlite3 "$WORK/nolog.db" "DROP TABLE ChangeLog"

ours=() ref=()
for _ in 1 2 3 4 5; do
    cp "$WORK/bench.db" "$WORK/run.db"
    ours+=("$(seconds "$ADMIN" import-mail --sqlite "$WORK/run.db" --add-persons 0 "$WORK/Maildir")")
    cp "$WORK/nolog.db" "$WORK/run.db"
    ref+=("$(seconds "$ADMIN" import-mail --sqlite "$WORK/run.db" --add-persons 0 "$WORK/Maildir")")
done
report "import-mail with the change log, $COUNT messages" "without it"
cp "$WORK/bench.db" "$WORK/run.db"
"$ADMIN" import-mail --sqlite "$WORK/run.db" --add-persons 0 "$WORK/Maildir" >/dev/null 2>&1 || true
echo "change log rows after one import: $(sqlite3 "$WORK/run.db" 'SELECT count(*) FROM ChangeLog')"
