#!/usr/bin/env bash
# A loopback POP3 server (dovecot, own configuration and state folders) for
# POP before SMTP. start: prints the variables the tests read; stop: ends it.
set -euo pipefail
cmd="$1"; rundir="$2"
dir="$rundir/pop3"
port="${TESSARINE_POP3_PORT:-56110}"
user=tess-pop
password=Pop-Secret-2

case "$cmd" in
start)
    mkdir -p "$dir/base" "$dir/state" "$dir/mail"
    chmod 755 "$dir" "$dir/mail"
    # dovecot refuses to run a mail session as root.
    owner="$(id -un)"; group="$(id -gn)"
    if [ "$(id -u)" = 0 ]; then owner=dovecot; group=dovecot; chown dovecot:dovecot "$dir/mail"; fi
    # {PLAIN} keeps the fixture readable; the file is private to this run.
    printf '%s:{PLAIN}%s\n' "$user" "$password" > "$dir/passwd"
    cat > "$dir/dovecot.conf" <<CONF
base_dir = $dir/base
state_dir = $dir/state
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_failure_delay = 0
first_valid_uid = 1
first_valid_gid = 1
log_path = $dir/dovecot.log
mail_location = maildir:$dir/mail/%u
passdb {
  driver = passwd-file
  args = scheme=PLAIN $dir/passwd
}
userdb {
  driver = static
  args = uid=$owner gid=$group home=$dir/mail/%u
}
service pop3-login {
  inet_listener pop3 {
    port = $port
  }
  inet_listener pop3s {
    port = 0
  }
}
service imap-login {
  inet_listener imap {
    port = 0
  }
}
CONF
    dovecot -c "$dir/dovecot.conf"
    for _ in $(seq 50); do
        (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break
        sleep 0.1
    done
    echo "TESSARINE_POP3_PORT=$port"
    echo "TESSARINE_POP3_USER=$user"
    echo "TESSARINE_POP3_PASSWORD=$password"
    ;;
stop)
    if [ -f "$dir/dovecot.conf" ]; then
        doveadm -c "$dir/dovecot.conf" stop >/dev/null 2>&1 || true
    fi
    ;;
esac
