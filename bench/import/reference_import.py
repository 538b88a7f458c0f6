#!/usr/bin/env python3
"""The reference for import-mail: parse every message of a Maildir with the
standard email module and insert one Document row a message into an SQLite
file (skipping Message-IDs already there), in one transaction.
Usage: reference_import.py MAILDIR DATABASE"""
import email
import email.utils
import os
import sqlite3
import sys

maildir, database = sys.argv[1], sys.argv[2]
db = sqlite3.connect(database)
db.execute("BEGIN")
count = 0
for sub in ("cur", "new"):
    folder = os.path.join(maildir, sub)
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            msg = email.message_from_binary_file(f)
        key = msg.get("Message-ID", "")
        if db.execute("SELECT 1 FROM Document WHERE MessageID=?", (key,)).fetchone():
            continue
        text, files = "", []
        for part in msg.walk():
            if part.get_filename():
                files.append(part.get_filename())
                part.get_payload(decode=True)
            elif part.get_content_type() == "text/plain" and not text:
                text = part.get_payload(decode=True).decode(part.get_content_charset() or "latin-1", "replace")
        date = email.utils.parsedate_to_datetime(msg["Date"]) if msg["Date"] else None
        db.execute(
            "INSERT INTO Document (DocumentName, Subject, DateCreate, EmailFrom, EmailTo, "
            "MessageID, Notes, Attachments) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            (msg.get("Subject", ""), msg.get("Subject", ""),
             date.strftime("%Y-%m-%d %H:%M:%S") if date else None,
             str(msg.get("From", "")), str(msg.get("To", "")), key, text, "\n".join(f or "" for f in files)))
        count += 1
db.commit()
print(count, "messages")
