#!/usr/bin/env bash
# Times `tessarine-admin reschedule` on the unsettled chain of 10,000 tasks
# that bench_schedule leaves (schedule1-fresh.db) against
# reschedule-cte.sql in the sqlite3 shell on a copy of the same file, 5 runs
# each, interleaved; checks that both write the same dates and prints the
# median ratio.
# Usage: bench/schedule/run.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-${TESSARINE_BUILD:-$ROOT/build}}"
BENCH="$BUILD/bench/schedule/bench_schedule"
ADMIN="$BUILD/src/admin/tessarine-admin"
[ -x "$BENCH" ] && [ -x "$ADMIN" ] || cmake --build "$BUILD" --target bench_schedule tessarine-admin
WORK="$(mktemp -d /tmp/tess-bench-schedule.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=../timing.sh
source "$ROOT/bench/timing.sh"
"$BENCH" "$WORK" >/dev/null
FRESH="$WORK/schedule1-fresh.db"
CTE="$ROOT/bench/schedule/reschedule-cte.sql"

ours=() ref=()
for _ in 1 2 3 4 5; do
    cp "$FRESH" "$WORK/ours.db"
    ours+=("$(seconds "$ADMIN" reschedule --sqlite "$WORK/ours.db")")
    cp "$FRESH" "$WORK/cte.db"
    ref+=("$(seconds sh -c "sqlite3 '$WORK/cte.db' < '$CTE'")")
done
DATES="select PKey, StartDate, DeliveryDate from Task order by PKey"
if [ "$(sqlite3 "$WORK/ours.db" "$DATES" | md5sum)" = "$(sqlite3 "$WORK/cte.db" "$DATES" | md5sum)" ]; then
    echo "same dates written"
else
    echo "THE DATES DIFFER"
fi
report "reschedule, chain of 10,000" "recursive CTE + UPDATE"
