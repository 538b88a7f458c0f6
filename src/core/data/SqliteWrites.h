#pragma once

#include <QHash>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

namespace tess {

// The writing statements (INSERT, UPDATE, DELETE: no rows back) of one
// SQLite connection, prepared once a text and run straight on the engine.
// A save of thousands of rows spends most of its time binding values; the
// Qt driver's binding costs more than the engine's insert. Values are bound
// as the Qt driver binds them (the same types and texts are stored), and a
// failure reads as the driver's would.
class SqliteWrites
{
public:
    explicit SqliteWrites(int capacity = 32);
    ~SqliteWrites();
    SqliteWrites(const SqliteWrites &) = delete;
    SqliteWrites &operator=(const SqliteWrites &) = delete;

    struct Outcome {
        int changes = 0;   // rows the statement touched
        QVariant insertId; // the new row's rowid after an INSERT (invalid when none)
        QSqlError error;   // set on failure
    };
    // Runs `text` once with `binds` on `handle`; the statement is reset at
    // once (it holds no lock) and kept for the next run of the same text.
    bool run(sqlite3 *handle, const QString &text, const QVector<QVariant> &binds, Outcome *outcome);
    // Frees every statement (the schema moved, or the connection closes).
    void clear();
    int size() const { return int(m_byText.size()); }

private:
    sqlite3_stmt *statement(sqlite3 *handle, const QString &text, int *rc);

    int m_capacity;
    QHash<QString, sqlite3_stmt *> m_byText;
    sqlite3 *m_handle = nullptr; // the connection the kept statements belong to
};

} // namespace tess
