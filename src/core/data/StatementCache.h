#pragma once

#include "SqliteWrites.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <list>
#include <memory>
#include <vector>

namespace tess {

// The prepared statements of one connection, kept by their text (as the
// engine runs it) so that a text that comes again is not parsed again; the
// least recently used go first. A statement is lent out for one run and
// comes back finished (SQLite: reset, so it holds no lock and blocks no
// schema change); while it is out, the same text gets a statement of its
// own. Everything kept goes with the connection (clear() before it closes)
// and when the schema changes.
class StatementCache
{
public:
    explicit StatementCache(int capacity = 64);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // One run of one text. exec() prepares on first use (a kept statement
    // only when the same number of values is bound as when it was prepared)
    // and binds every value anew (dates in the stored form, as
    // bindableValue gives them); a statement that failed is not kept.
    class Lease
    {
    public:
        Lease(Lease &&other) noexcept;
        Lease &operator=(Lease &&) = delete;
        Lease(const Lease &) = delete;
        ~Lease();

        bool exec(const QVector<QVariant> &binds = {});
        QSqlQuery &query() { return *m_query; }
        QSqlError lastError() const { return m_query->lastError(); }

    private:
        friend class StatementCache;
        Lease(StatementCache *cache, QSqlDatabase db, const QString &text, bool keep);

        StatementCache *m_cache;
        QSqlDatabase m_db;
        QString m_text;
        bool m_keep;
        bool m_prepared = false;
        bool m_failed = false;
        int m_bindCount = -1;
        quint64 m_generation = 0;
        std::unique_ptr<QSqlQuery> m_query;
    };

    // A statement for `text` on `db`; with `keep` false it runs once,
    // unprepared, and is not kept (PostgreSQL prepares on the server: a
    // text that will not come again would cost a round trip more).
    Lease take(const QSqlDatabase &db, const QString &text, bool keep = true);
    // Forgets every kept statement (the schema moved). They are freed at
    // the next take(): PostgreSQL cannot free one inside a transaction a
    // failure aborted, and the caller rolls that back first.
    void clear();
    // Frees every statement now (before the connection closes).
    void release();
    // A kept statement failed because the schema changed under its plan
    // (PostgreSQL: "cached plan must not change result type"): everything
    // was dropped; true once after that, so the caller may try again.
    bool takeStalePlan();
    int size() const { return int(m_order.size()); }
    // SQLite: the writing statements run straight on the engine; they go
    // with the others (clear, release).
    SqliteWrites &sqliteWrites() { return m_sqliteWrites; }
    // How many statements were prepared so far (tests see reuse).
    quint64 prepareCount() const { return m_prepares; }

private:
    struct Kept {
        QString text;
        int bindCount;
        std::unique_ptr<QSqlQuery> query;
    };
    void giveBack(const QString &text, int bindCount, std::unique_ptr<QSqlQuery> query);

    int m_capacity;
    std::list<Kept> m_order; // most recently used first
    std::vector<std::unique_ptr<QSqlQuery>> m_retired; // failed or forgotten, freed at the next take()
    QHash<QString, std::list<Kept>::iterator> m_byText;
    quint64 m_generation = 0; // moves with clear(): statements out then are not taken back
    quint64 m_prepares = 0;
    bool m_stalePlan = false;
    SqliteWrites m_sqliteWrites;
};

} // namespace tess
