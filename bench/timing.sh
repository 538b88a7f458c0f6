# Sourced by the run.sh scripts that time a command against a reference.
# seconds CMD...: the elapsed seconds of one run (output thrown away).
seconds() {
    local out
    out=$(mktemp)
    /usr/bin/time -f '%e' -o "$out" "$@" >/dev/null 2>&1 || true
    tail -1 "$out"
    rm -f "$out"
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
