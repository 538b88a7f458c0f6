# Sourced by the run.sh scripts that time a command against a reference.
# seconds CMD...: the elapsed seconds of one run (output thrown away), to
# the millisecond (a run of a tenth of a second needs more than the
# hundredths /usr/bin/time gives).
seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    local end=$EPOCHREALTIME
    LC_ALL=C printf '%.3f\n' "$(echo "${end/,/.} - ${start/,/.}" | bc -l)"
}
# median of five figures.
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
# report LABEL REFLABEL: prints both series of five and the median ratio
# (the arrays `ours` and `ref`).
report() {
    echo "$1: ${ours[*]} s (median $(median "${ours[@]}"))"
    echo "$2: ${ref[*]} s (median $(median "${ref[@]}"))"
    echo "ratio: $(echo "$(median "${ours[@]}") / $(median "${ref[@]}")" | bc -l | cut -c1-4)"
}
