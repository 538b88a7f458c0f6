#pragma once

// Small SQLite and ZIP fixtures for the backup tests, written with the C
// libraries directly so that they do not depend on the code under test.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "core/schema/Schema.h"

#include <sqlite3.h>
#include <zip.h>

namespace testdb {

inline bool exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (err) {
        qWarning("sqlite: %s (%s)", err, sql);
        sqlite3_free(err);
    }
    return rc == SQLITE_OK;
}

inline sqlite3 *open(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_busy_timeout(db, 20000);
    // Fixtures need no durability; locking, which the tests are about, is unchanged.
    exec(db, "PRAGMA synchronous=OFF");
    return db;
}

// A database of the program's schema with `rows` rows in Person and one
// users row per name in `users`, keyed from 41 on.
inline bool createProgramDatabase(const QString &path, int rows, const QStringList &users = {QStringLiteral("admin")})
{
    QFile::remove(path);
    tess::SchemaSeedOptions seed;
    seed.administrator = false;
    if (!tess::Schema::createSqliteFile(path, seed)) {
        qWarning("schema: could not create %s", qPrintable(path));
        return false;
    }
    sqlite3 *db = open(path);
    bool ok = db != nullptr;
    ok = ok && exec(db, "BEGIN");
    ok = ok && exec(db, "DELETE FROM sqlite_sequence WHERE name = 'users'");
    ok = ok && exec(db, "INSERT INTO sqlite_sequence (name, seq) VALUES ('users', 40)");
    for (const QString &u : users) {
        const QByteArray sql = "INSERT INTO users (UserName, Status) VALUES ('" + u.toUtf8() + "', 0)";
        ok = ok && exec(db, sql.constData());
    }
    for (int i = 0; i < rows; ++i) {
        const QByteArray sql = "INSERT INTO Person (LastName, Street) VALUES ('person " + QByteArray::number(i)
            + "', hex(randomblob(100)))";
        ok = ok && exec(db, sql.constData());
    }
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// A sound SQLite database that is not one of the program's.
inline bool createForeignDatabase(const QString &path)
{
    sqlite3 *db = open(path);
    const bool ok = db && exec(db, "CREATE TABLE Person (PKey INTEGER PRIMARY KEY, Name TEXT); "
                                   "CREATE TABLE Company (PKey INTEGER PRIMARY KEY, Name TEXT); "
                                   "INSERT INTO Person (Name) VALUES ('x')");
    sqlite3_close(db);
    return ok;
}

inline qint64 scalar(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt *stmt = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

inline QString text(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QString();
    }
    sqlite3_stmt *stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Entry = QPair<QByteArray, QByteArray>; // name as stored, contents

// Writes a ZIP with exactly these entry names (libzip keeps names as given).
inline bool writeZip(const QString &path, const QList<Entry> &entries)
{
    QFile::remove(path);
    if (entries.isEmpty()) {
        // libzip writes no file for an empty archive: write the bare end record.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')) == 22;
    }
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za)
        return false;
    for (const Entry &e : entries) {
        // libzip copies the buffer only at close: keep it alive until then.
        zip_source_t *src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        if (!src || zip_file_add(za, e.first.constData(), src, ZIP_FL_ENC_RAW) < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

inline QStringList zipEntries(const QString &path)
{
    QStringList names;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW));
    zip_discard(za);
    return names;
}

inline QByteArray zipEntry(const QString &path, const QString &name)
{
    QByteArray data;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return data;
    zip_stat_t st;
    if (zip_stat(za, name.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t *f = zip_fopen(za, name.toUtf8().constData(), 0);
        if (f) {
            data.resize(qsizetype(st.size));
            if (zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
                data.clear();
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return data;
}

} // namespace testdb
