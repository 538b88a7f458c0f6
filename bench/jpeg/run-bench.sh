#!/usr/bin/env bash
# Benchmark of the JPEG encoder JpegEncoder against libjpeg-turbo's
# cjpeg on the same pixels with the same quantisation tables.
#
#   bench/jpeg/run-bench.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR is the project's build folder (default: build), RUNS the timed
# runs per command (default 7; the median is quoted). For each page (an A4
# chart page and a photo-like picture at 3508x2480, A4 at 300 dpi, plus the
# grey chart) and each setting (quality 90 and 75, sampling 2x2 and 1x1) it
# encodes with jpeg-encode and with
#   cjpeg -quality 50 -qtables OURS -qslots 0,1,1 -sample ... -optimize -baseline -dct float
# (-quality 50 makes cjpeg take the tables as they are), with SIMD and with
# JSIMD_FORCENONE=1, and jpeg-encode again with its portable code (--portable 1,
# which must give the same bytes), and prints the median user+system CPU time of the whole
# process (the kernel's accounting, read by python3), the file sizes and the PSNR of each file
# against the source (ImageMagick compare). Needs cjpeg, djpeg and compare
# (libjpeg-turbo-progs, imagemagick).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${2:-7}"
ENC="$BUILD/bench/jpeg/jpeg-encode"
PAGE="$BUILD/bench/jpeg/jpeg-testpage"
for tool in "$ENC" "$PAGE"; do
    [ -x "$tool" ] || { echo "missing $tool: build the project first" >&2; exit 2; }
done
for tool in cjpeg compare /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

WORK="$(mktemp -d /tmp/jpeg-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

"$PAGE" "$WORK/chart.ppm" --kind chart 2>/dev/null
"$PAGE" "$WORK/photo.ppm" --kind photo 2>/dev/null
"$PAGE" "$WORK/chart.pgm" --kind chart --grey 2>/dev/null

# Median user+sys CPU seconds of RUNS runs of the command (after one
# warm-up), from the kernel's accounting of each finished child.
# cpu_median [--rm FILE] COMMAND...
cpu_median() {
    /usr/bin/python3 - "$RUNS" "$@" <<'PY'
import os, subprocess, sys
runs, cmd = int(sys.argv[1]), sys.argv[2:]
remove = None
if cmd[0] == "--rm":  # a file to delete before each run, outside the timing
    remove, cmd = cmd[1], cmd[2:]
def once():
    if remove and os.path.exists(remove):
        os.remove(remove)
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    return usage.ru_utime + usage.ru_stime
once()
times = sorted(once() for _ in range(runs))
print("%.3f" % times[len(times) // 2])
PY
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0) printf "%.2f", a / b; else printf "-" }'
}

psnr() {
    compare -metric PSNR "$1" "$2" null: 2>&1 | awk '{print $1}' || true
}

printf '%-12s %-4s %-6s | %9s %9s %9s %9s %6s %6s | %10s %10s %7s | %8s %8s %7s\n' \
    picture q samp "ours s" "portbl s" "cjpeg s" "nosimd s" "x/simd" "x/none" \
    "ours B" "cjpeg B" "size%" "ours dB" "cjpeg dB" "diff"
for pic in chart.ppm photo.ppm chart.pgm; do
    for q in 90 75; do
        for samp in 2x2 1x1; do
            if [ "$pic" = chart.pgm ]; then
                [ "$samp" = 2x2 ] || continue
                ours_samp="1,1,0,0,0,0"
                cj_samp=()
                samp="grey"
            elif [ "$samp" = 2x2 ]; then
                ours_samp="2,2,1,1,1,1"
                cj_samp=(-qslots 0,1,1 -sample 2x2,1x1,1x1)
            else
                ours_samp="1,1,1,1,1,1"
                cj_samp=(-qslots 0,1,1 -sample 1x1,1x1,1x1)
            fi
            in="$WORK/$pic"
            ours="$WORK/ours.jpg"
            theirs="$WORK/cjpeg.jpg"
            qt="$WORK/q.txt"
            rm -f "$ours"
            "$ENC" "$in" "$ours" --quality "$q" --sampling "$ours_samp" --write-qtables "$qt"
            cj=(cjpeg -quality 50 -qtables "$qt" "${cj_samp[@]}" -optimize -baseline -dct float)
            "${cj[@]}" -outfile "$theirs" "$in"
            t_ours=$(cpu_median --rm "$WORK/t.jpg" "$ENC" "$in" "$WORK/t.jpg" --quality "$q" --sampling "$ours_samp")
            t_port=$(cpu_median --rm "$WORK/t.jpg" "$ENC" "$in" "$WORK/t.jpg" --quality "$q" --sampling "$ours_samp" --portable 1)
            rm -f "$WORK/p.jpg"
            "$ENC" "$in" "$WORK/p.jpg" --quality "$q" --sampling "$ours_samp" --portable 1
            cmp -s "$ours" "$WORK/p.jpg" || echo "warning: the portable code gave other bytes ($pic q$q $samp)" >&2
            t_cj=$(cpu_median "${cj[@]}" -outfile /dev/null "$in")
            t_none=$(cpu_median env JSIMD_FORCENONE=1 "${cj[@]}" -outfile /dev/null "$in")
            s_ours=$(stat -c %s "$ours")
            s_cj=$(stat -c %s "$theirs")
            p_ours=$(psnr "$in" "$ours")
            p_cj=$(psnr "$in" "$theirs")
            printf '%-12s %-4s %-6s | %9s %9s %9s %9s %6s %6s | %10s %10s %+6.2f%% | %8s %8s %+7.3f\n' \
                "$pic" "$q" "$samp" "$t_ours" "$t_port" "$t_cj" "$t_none" \
                "$(ratio "$t_ours" "$t_cj")" "$(ratio "$t_ours" "$t_none")" \
                "$s_ours" "$s_cj" "$(awk -v a="$s_ours" -v b="$s_cj" 'BEGIN {print 100 * (a - b) / b}')" \
                "$p_ours" "$p_cj" "$(awk -v a="$p_ours" -v b="$p_cj" 'BEGIN {print a - b}')"
        done
    done
done
echo "times: median user+system CPU seconds of $RUNS whole-process runs; portbl: ours with --portable 1;"
echo "x/simd and x/none: ours (vector code) over cjpeg with and without SIMD"
echo "sizes: ours include two comment segments (about 140 bytes)"
