#!/usr/bin/env bash
# Loopback SMTP peers (aiosmtpd) for the mail tests: with AUTH LOGIN, without
# AUTH, one that refuses every login, one that requires STARTTLS, one with
# implicit TLS, and a sink that keeps nothing (benchmarks). The TLS peers use
# a self-signed certificate made at start; tests trust it as their CA file.
# start: prints the variables the tests read; stop: ends the peer.
set -euo pipefail
cmd="$1"; rundir="$2"
dir="$rundir/smtp"
base="${TESSARINE_SMTP_BASE_PORT:-56025}"
here="$(cd "$(dirname "$0")" && pwd)"

case "$cmd" in
start)
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
        -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
        -keyout "$dir/key.pem" -out "$dir/cert.pem" >"$dir/openssl.log" 2>&1
    rm -rf "$dir/ready" "$dir/sessions" "$dir/spool"
    nohup /usr/bin/python3 "$here/smtp_peer.py" --rundir "$dir" --base-port "$base" \
        --user tess-user --password 'Secret-1.pw' --cert "$dir/cert.pem" --key "$dir/key.pem" \
        >"$dir/peer.log" 2>&1 &
    echo $! > "$dir/pid"
    for _ in $(seq 100); do [ -f "$dir/ready" ] && break; sleep 0.1; done
    [ -f "$dir/ready" ] || { cat "$dir/peer.log" >&2; exit 1; }
    echo "TESSARINE_SMTP_AUTH_PORT=$base"
    echo "TESSARINE_SMTP_PLAIN_PORT=$((base + 1))"
    echo "TESSARINE_SMTP_REFUSE_PORT=$((base + 2))"
    echo "TESSARINE_SMTP_STARTTLS_PORT=$((base + 3))"
    echo "TESSARINE_SMTP_IMPLICIT_PORT=$((base + 4))"
    echo "TESSARINE_SMTP_SINK_PORT=$((base + 5))"
    echo "TESSARINE_SMTP_USER=tess-user"
    echo "TESSARINE_SMTP_PASSWORD=Secret-1.pw"
    echo "TESSARINE_SMTP_CAFILE=$dir/cert.pem"
    echo "TESSARINE_SMTP_SPOOL=$dir/spool"
    echo "TESSARINE_SMTP_SESSIONS=$dir/sessions"
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
esac
