#!/usr/bin/env bash
# A loopback DNS server (dnsmasq) that answers MX queries for the lookup
# tests, plus a resolv.conf naming it and the local domain.
# start: prints the variables the tests read; stop: ends it.
set -euo pipefail
cmd="$1"; rundir="$2"
dir="$rundir/dns"
port="${TESSARINE_DNS_PORT:-56053}"

case "$cmd" in
start)
    mkdir -p "$dir"
    dnsmasq --port="$port" --listen-address=127.0.0.1 --bind-interfaces \
        --no-resolv --no-hosts --pid-file="$dir/dnsmasq.pid" --log-facility="$dir/dnsmasq.log" \
        --local=/test/ \
        --mx-host=example.test,mx20.example.test,20 \
        --mx-host=example.test,mx10.example.test,10 \
        --mx-host=single.example.test,only.example.test,5 \
        --mx-host=office.lan.test,mail.lan.test,10 \
        $(for i in $(seq 1 30); do printf -- '--mx-host=many.example.test,exchanger-with-a-long-name-%02d.many.example.test,%d ' "$i" "$((100 - i))"; done)
    printf 'nameserver 127.0.0.1\nsearch lan.test other.test\n' > "$dir/resolv.conf"
    echo "TESSARINE_DNS_PORT=$port"
    echo "TESSARINE_DNS_RESOLV=$dir/resolv.conf"
    ;;
stop)
    if [ -f "$dir/dnsmasq.pid" ]; then
        kill "$(cat "$dir/dnsmasq.pid")" 2>/dev/null || true
        rm -f "$dir/dnsmasq.pid"
    fi
    ;;
esac
