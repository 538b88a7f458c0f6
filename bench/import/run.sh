#!/usr/bin/env bash
# Times `tessarine-admin import-mail` (persons matched and added) on a
# generated Maildir against reference_import.py (the standard email module
# and sqlite3: parse and insert one row a message) on the same Maildir and
# the same empty database, 5 runs each, interleaved; prints each run's
# seconds and the median ratio. Attachments are not stored as files (the
# reference writes none; storing them adds a flushed file each).
# Usage: bench/import/run.sh [BUILD_DIR] [COUNT]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${1:-${TESSARINE_BUILD:-$ROOT/build}}"
COUNT="${2:-10000}"
BENCH="$BUILD/bench/import/bench_import_mail"
ADMIN="$BUILD/src/admin/tessarine-admin"
[ -x "$BENCH" ] && [ -x "$ADMIN" ] || cmake --build "$BUILD" --target bench_import_mail tessarine-admin
WORK="$(mktemp -d /tmp/tess-bench-import.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=../timing.sh
source "$ROOT/bench/timing.sh"
"$BENCH" generate "$WORK" "$COUNT"

ours=() ref=()
for _ in 1 2 3 4 5; do
    cp "$WORK/bench.db" "$WORK/run.db"
    ours+=("$(seconds "$ADMIN" import-mail --sqlite "$WORK/run.db" --add-persons 0 "$WORK/Maildir")")
    cp "$WORK/bench.db" "$WORK/run.db"
    ref+=("$(seconds python3 "$ROOT/bench/import/reference_import.py" "$WORK/Maildir" "$WORK/run.db")")
done
report "import-mail, $COUNT messages" "reference_import.py"
