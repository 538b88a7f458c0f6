#pragma once

#include "core/app/settings/IniFile.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tess {

struct ConnectionSettings;

// A workstation's direct connection to the office's PostgreSQL server, as
// the settings keep it (section "VavezavEain": "Postgres" = 1 while it is
// the connection in use, "PgHost", "PgPort", "PgDatabase", "PgUser",
// "PgSslMode", "PgCaFile", "PgOptions"). The password is never among them:
// it lives in the keyring under keyringAccount(), or comes from libpq's own
// ~/.pgpass or PGPASSWORD.
struct PgServerSettings {
    QString host;
    QString port;     // empty: libpq's default (5432)
    QString database;
    QString user;
    QString sslMode;  // libpq's sslmode; empty: libpq's default ("prefer")
    QString caFile;   // sslrootcert: the office's own certificate authority
    QString options;  // any further libpq "keyword=value" pairs

    static QString section() { return QStringLiteral("VavezavEain"); }

    // The server the settings name (whether in use or not).
    static PgServerSettings load(const IniFile &ini);
    bool save(IniFile &ini) const;
    // "Postgres" = 1: the program starts on this server (web mode, when
    // also set, wins).
    static bool inUse(const IniFile &ini);
    static bool setInUse(IniFile &ini, bool on);
    // Whether a connection's error is the server asking for the role's
    // password (none was given, or not the right one): then the user is
    // asked for it rather than shown the server's words.
    static bool wantsPassword(const QString &error);

    // From libpq's keyword/value pairs (a --pg CONNINFO, parsed): the
    // password, when the pairs hold one, goes to `password`, never into the
    // settings. False with `error` when no database is named.
    static std::optional<PgServerSettings> fromPairs(const QList<QPair<QString, QString>> &pairs, QString *password,
                                                     QString *error);

    // The gateway's connection (kind "2") with `password` (empty: libpq
    // looks in ~/.pgpass and PGPASSWORD itself).
    ConnectionSettings connection(const QString &password) const;
    // Where the keyring keeps this server's password: one per user, server
    // and database.
    QString keyringAccount() const;
    // "database NAME on HOST:PORT as USER", for messages.
    QString describe() const;
    bool isComplete() const { return !database.trimmed().isEmpty(); }
};

} // namespace tess
