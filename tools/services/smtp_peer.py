#!/usr/bin/python3
"""Loopback SMTP peers for the mail tests.

Runs several aiosmtpd servers in one process and writes what each receives
into RUNDIR so that tests can check headers, parts and the command order:
  sessions/<server>-<n>.log   one line per command the client sent, in order
  spool/<server>-<n>.eml      the message data as received (dots unstuffed)
  spool/<server>-<n>.json     envelope, session log name and the message as
                              a standard MIME parser decodes it
Passwords are checked but never written anywhere.
"""
import argparse
import base64
import binascii
import email
import email.policy
import itertools
import json
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

_counter = itertools.count(1)
_lock = threading.Lock()


def next_id():
    with _lock:
        return next(_counter)


def decode_uu_blocks(text):
    """Finds begin/end blocks in a plain-text body and decodes them."""
    found = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].rstrip("\r")
        if line.startswith("begin ") and len(line.split(" ", 2)) == 3:
            name = line.split(" ", 2)[2]
            data = b""
            terminated = False
            i += 1
            while i < len(lines):
                l = lines[i].rstrip("\r")
                if l == "end":
                    break
                if l == "`" or l == "":
                    terminated = terminated or l == "`"
                    i += 1
                    continue
                data += binascii.a2b_uu(l)
                i += 1
            found.append({"name": name, "data_b64": base64.b64encode(data).decode(),
                          "terminator": terminated})
        i += 1
    return found


def describe(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    headers = [[k, str(v)] for k, v in msg.items()]
    parts = []
    for part in msg.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        parts.append({
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset(),
            "filename": part.get_filename(),
            "disposition": part.get_content_disposition(),
            "content_id": part.get("Content-ID"),
            "transfer_encoding": part.get("Content-Transfer-Encoding"),
            "data_b64": base64.b64encode(payload).decode(),
        })
    text = ""
    if not msg.is_multipart():
        try:
            text = msg.get_content()
        except Exception:
            text = raw.decode("latin-1")
    return {
        "content_type": msg.get_content_type(),
        "headers": headers,
        "defects": [type(d).__name__ for p in msg.walk() for d in p.defects],
        "parts": parts,
        "uuencoded": decode_uu_blocks(text) if text else [],
    }


def is_tls(server, session):
    """STARTTLS sets session.ssl; implicit TLS shows only on the transport."""
    if session.ssl:
        return True
    transport = getattr(server, "transport", None)
    return transport is not None and transport.get_extra_info("ssl_object") is not None


class Recorder:
    def __init__(self, rundir, name, keep):
        self.rundir = rundir
        self.name = name
        self.keep = keep
        self.count = 0

    def log(self, session, line):
        if not self.keep:
            return
        if not hasattr(session, "tess_log"):
            session.tess_log = os.path.join(self.rundir, "sessions",
                                            "%s-%06d.log" % (self.name, next_id()))
        with open(session.tess_log, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    async def handle_HELO(self, server, session, envelope, hostname):
        self.log(session, "HELO " + hostname)
        session.host_name = hostname
        return "250 %s" % server.hostname

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        tls = " tls" if is_tls(server, session) else ""
        self.log(session, "EHLO " + hostname + tls)
        session.host_name = hostname
        return responses

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.log(session, "MAIL FROM:<%s>" % address)
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        self.log(session, "RCPT TO:<%s>" % address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.log(session, "DATA")
        self.count += 1
        if not self.keep:
            return "250 Message accepted"
        stem = os.path.join(self.rundir, "spool", "%s-%06d" % (self.name, next_id()))
        raw = envelope.original_content or b""
        with open(stem + ".eml", "wb") as f:
            f.write(raw)
        info = {
            "server": self.name,
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "session_log": getattr(session, "tess_log", ""),
            "auth_user": session.auth_data.login.decode() if session.authenticated
                         and isinstance(session.auth_data, LoginPassword) else None,
            "tls": is_tls(server, session),
        }
        try:
            info.update(describe(raw))
        except Exception as e:  # the test reports what the parser said
            info["parse_error"] = repr(e)
        tmp = stem + ".json.tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(info, f, indent=1)
        os.rename(tmp, stem + ".json")
        return "250 Message accepted"

    async def handle_QUIT(self, server, session, envelope):
        self.log(session, "QUIT")
        return "221 Bye"


class Authenticator:
    def __init__(self, recorder, user, password, accept):
        self.recorder = recorder
        self.user = user.encode()
        self.password = password.encode()
        self.accept = accept

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (self.accept and isinstance(auth_data, LoginPassword)
              and auth_data.login == self.user and auth_data.password == self.password)
        who = auth_data.login.decode(errors="replace") if isinstance(auth_data, LoginPassword) else "?"
        self.recorder.log(session, "AUTH %s %s %s" % (mechanism, who, "ok" if ok else "refused"))
        # handled=False lets the server send its own 535 reply on failure.
        return AuthResult(success=ok, handled=False, auth_data=auth_data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rundir", required=True)
    ap.add_argument("--base-port", type=int, required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    args = ap.parse_args()
    for sub in ("sessions", "spool"):
        os.makedirs(os.path.join(args.rundir, sub), exist_ok=True)

    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(args.cert, args.key)

    # name, port offset, authenticator mode, STARTTLS, implicit TLS, keep data
    layout = [
        ("auth", 0, "accept", False, False, True),
        ("plain", 1, None, False, False, True),
        ("refuse", 2, "refuse", False, False, True),
        ("starttls", 3, "accept", True, False, True),
        ("implicit", 4, "accept", False, True, True),
        ("sink", 5, None, False, False, False),
    ]
    controllers = []
    for name, offset, auth, starttls, implicit, keep in layout:
        rec = Recorder(args.rundir, name, keep)
        kw = dict(hostname="127.0.0.1", port=args.base_port + offset,
                  server_hostname="peer.%s.test" % name,
                  data_size_limit=64 * 1024 * 1024, enable_SMTPUTF8=False,
                  decode_data=False)
        if auth:
            kw["authenticator"] = Authenticator(rec, args.user, args.password, auth == "accept")
            kw["auth_require_tls"] = starttls
            kw["auth_required"] = True
        if starttls:
            kw["tls_context"] = tls
            kw["require_starttls"] = True
        if implicit:
            kw["ssl_context"] = tls
        c = Controller(rec, **kw)
        c.start()
        controllers.append(c)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())
    with open(os.path.join(args.rundir, "ready"), "w") as f:
        f.write("ok\n")
    stop.wait()
    for c in controllers:
        c.stop()


if __name__ == "__main__":
    main()
