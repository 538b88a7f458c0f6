/*
 * Runs a client's read-only SQL for one worker on SQLite or PostgreSQL and returns it either as a
 * Recordset (open) or as rowset XML (answer). Every read goes through guarded, which swaps a dead
 * connection for a new one and retries at most once, and then through guardedOnce. guardedOnce
 * resets the deadline and the answer byte count, lists the connection as running and prepares the
 * engine. On SQLite that means the authorizer gate, query_only and a progress handler; on
 * PostgreSQL it means published rights, a read-only transaction and a single-statement check, with
 * the session reset afterwards. The read itself, read or streamAnswer, measures the answer as rows
 * arrive, and tooLarge cancels a PostgreSQL statement that is still sending. answer streams first
 * and falls back to reading the whole recordset when SQLite cannot type a column before the first
 * row.
 */
#include "GetDataReader.h"

#include "ConnectionLiveness.h"
#include "PostgresReadGate.h"
#include "RunningStatements.h"
#include "SqliteReadGuard.h"
#include "core/data/RecordsetReader.h"
#include "core/data/SqlDialect.h"
#include "core/data/web/RowsetXml.h"
#include "core/data/web/RowsetXmlStream.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace tess {

namespace {

// SQLite calls this progress handler every 1000 virtual machine steps, as installed in
// prepareSqlite. A nonzero return interrupts the running statement, so a read stops once the
// steady clock passes the deadline that guardedOnce set.
int sqliteDeadlineHandler(void *deadline)
{
    // The pointer is the address of m_deadline, so each new deadline takes effect without
    // installing the handler again.
    const auto *d = static_cast<const std::chrono::steady_clock::time_point *>(deadline);
    return std::chrono::steady_clock::now() > *d ? 1 : 0;
}

// Gets the engine's native handle (a sqlite3 or PGconn pointer) out of the QVariant the Qt driver
// gives, or null when there is no driver or the variant holds nothing.
void *driverHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !h.constData())
        return nullptr;
    // The variant's data is the handle pointer itself, so it is read through a pointer to a
    // pointer.
    return *static_cast<void *const *>(h.constData());
}

// Every refusal built here carries CommandFailed; only the text differs.
DataStatus refused(const QString &text) { return DataStatus::failure(DataErrorCode::CommandFailed, text); }

// What a value adds to the answer, near enough: its text and the attribute
// around it.
qint64 answerBytes(const QVariant &v)
{
    constexpr qint64 attribute = 16;
    // A string counts its length plus the attribute, a byte array twice its size plus the
    // attribute, and any other non-null value a flat 8 plus the attribute. A null or unknown value
    // counts nothing. For example, "abc" adds 19 and 10 bytes add 36.
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0;
    case QMetaType::QString: return attribute + static_cast<const QString *>(v.constData())->size();
    case QMetaType::QByteArray: return attribute + 2 * static_cast<const QByteArray *>(v.constData())->size();
    default: return v.isNull() ? 0 : attribute + 8;
    }
}

// The positions of the columns an answer shows.
QVector<int> shownColumns(const QVector<FieldInfo> &fields, const GetDataReader::ColumnFilter &hidden)
{
    // Keeps, in field order, the position of each field the filter does not hide. If only field 1
    // of three is hidden, the result is {0, 2}.
    QVector<int> shown;
    for (int c = 0; c < fields.size(); ++c) {
        if (!hidden(fields[c]))
            shown << c;
    }
    return shown;
}

} // namespace

// Only stores the limits and hands the settings to the gateway; the connection is fetched later,
// in guardedOnce, through m_gateway.database.
GetDataReader::GetDataReader(const ConnectionSettings &settings, int statementTimeoutMs, qint64 maxAnswerBytes)
    : m_timeoutMs(statementTimeoutMs), m_maxAnswerBytes(maxAnswerBytes)
{
    m_gateway.setConnection(settings);
}

GetDataReader::~GetDataReader() = default;

// The total runs across the whole read and is reset only in guardedOnce, so the limit bounds the
// answer, not a single row. With a limit of 100, a row of two 30-character strings adds 92 and
// passes; a second such row brings the total to 184 and fails the read.
DataStatus GetDataReader::checkRow(const QVector<QVariant> &values)
{
    for (const QVariant &v : values)
        m_answerBytes += answerBytes(v);
    return m_answerBytes <= m_maxAnswerBytes ? DataStatus::success() : tooLarge();
}

DataStatus GetDataReader::tooLarge()
{
    // PostgreSQL would go on sending the rest, which the driver reads to its
    // end before the connection is free again.
    if (m_runningOn) {
        // Asks the server to stop the statement that is still sending rows; the text written into
        // the error buffer is not used.
        if (PGcancel *cancel = PQgetCancel(m_runningOn)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
        // Cleared so that a later call during the same read does not cancel again.
        m_runningOn = nullptr;
    }
    return answerTooLarge(m_maxAnswerBytes);
}

DataStatus GetDataReader::read(QSqlDatabase &db, Recordset &rs, const QString &sql)
{
    // Connections on any driver other than QPSQL are treated as SQLite here; guardedOnce has
    // already refused other drivers.
    const bool postgres = db.driverName() == QLatin1String("QPSQL");
    if (!postgres)
        m_catalog.checkSqliteSchemaVersion(db);
    // The reader gets the dialect-translated text to run and the client's original text alongside
    // it.
    RecordsetReader reader(db, postgres ? DatabaseEngine::PostgreSQL : DatabaseEngine::SQLite, postgres, m_catalog,
                           m_gateway.schemaColumnType, m_gateway.schemaColumnName);
    // Each row the reader produces goes through checkRow, so an answer that is too large fails as
    // soon as it passes the limit, not after the whole read.
    reader.setRowCheck([this](const QVector<QVariant> &values) { return checkRow(values); });
    return reader.read(rs, m_gateway.dialect().translate(sql), sql);
}

int GetDataReader::maxValueBytes(qint64 maxAnswerBytes)
{
    // A value may take at most half the answer (and never more than
    // SQLite's own ceiling).
    return int(std::min<qint64>(maxAnswerBytes / 2, 1000000000));
}

DataStatus GetDataReader::answerTooLarge(qint64 maxAnswerBytes)
{
    // Uses 413, the HTTP status for a payload that is too large. The limit is shown in whole
    // megabytes rounded down, so a limit under 1 MB reads as 0.
    return DataStatus::failure(413, QStringLiteral("The answer is larger than the web database sends (%1 MB): ask for "
                                                   "fewer rows or columns.")
                                        .arg(maxAnswerBytes / (1024 * 1024)));
}

DataStatus GetDataReader::prepareSqlite(QSqlDatabase &db)
{
    // Whether this connection is guarded is asked of the connection itself:
    // a new connection may come at the address of the old one.
    QSqlQuery q(db);
    // A connection already in query_only mode was prepared by an earlier read, so its gate and
    // handlers are left as they are.
    if (q.exec(QStringLiteral("PRAGMA query_only")) && q.next() && q.value(0).toInt() == 1)
        return DataStatus::success();
    auto *h = static_cast<sqlite3 *>(driverHandle(db));
    if (!h)
        return refused(QStringLiteral("The database connection cannot be guarded."));
    q.finish();
    // Emptied so that wrapEventRelations records this connection's relations afresh.
    m_gate.eventRelations.clear();
    const QString wrapped = SqliteReadGuard::wrapEventRelations(h, &m_gate);
    if (!wrapped.isEmpty())
        return refused(wrapped);
    // query_only is switched on only after wrapping succeeds. Any failure before this line leaves
    // it off, so the next read tries the whole preparation again.
    if (!q.exec(QStringLiteral("PRAGMA query_only = ON")))
        return refused(q.lastError().text());
    // Passes the address of the member, not its current value, so every later read's deadline is
    // seen.
    sqlite3_progress_handler(h, 1000, sqliteDeadlineHandler, &m_deadline);
    SqliteReadGuard::install(h, maxValueBytes(m_maxAnswerBytes), &m_gate);
    return DataStatus::success();
}

DataStatus GetDataReader::open(Recordset &rs, const QString &sql, const ReadRights &rights)
{
    // Reads the whole answer into rs, under the same guard as answer.
    return guarded(sql, rights, [&](QSqlDatabase &db) { return read(db, rs, sql); });
}

DataStatus GetDataReader::answer(const QString &sql, const ReadRights &rights, const ColumnFilter &hidden,
                                 QByteArray *xml, int *rows)
{
    bool typedByValues = false;
    DataStatus status = guarded(sql, rights, [&](QSqlDatabase &db) {
        *rows = 0;
        return streamAnswer(db, sql, hidden, xml, rows, &typedByValues);
    });
    // A failed stream, or a stream whose columns were all typed up front, is the final answer.
    if (!status || !typedByValues)
        return status;
    Recordset rs;
    // Runs the statement again, fully guarded, as a recordset whose column types come from its
    // values.
    status = open(rs, sql, rights);
    if (!status)
        return status;
    const QVector<int> keep = shownColumns(rs.fields(), hidden);
    // Fields and rows are rebuilt only when some column is hidden. QVector::value yields an empty
    // QVariant for a position a row lacks.
    if (keep.size() < rs.fieldCount()) {
        QVector<FieldInfo> fields;
        for (int c : keep)
            fields << rs.field(c);
        std::vector<Recordset::Row> kept;
        kept.reserve(rs.rows().size());
        for (const Recordset::Row &r : rs.rows()) {
            Recordset::Row out;
            for (int c : keep)
                out.values << r.values.value(c);
            kept.push_back(std::move(out));
        }
        rs.load(fields, std::move(kept));
    }
    *xml = RowsetXml::write(rs);
    *rows = rs.recordCount();
    return status;
}

DataStatus GetDataReader::streamAnswer(QSqlDatabase &db, const QString &sql, const ColumnFilter &hidden,
                                       QByteArray *xml, int *rows, bool *typedByValues)
{
    const bool postgres = db.driverName() == QLatin1String("QPSQL");
    if (!postgres)
        m_catalog.checkSqliteSchemaVersion(db);
    RecordsetReader reader(db, postgres ? DatabaseEngine::PostgreSQL : DatabaseEngine::SQLite, postgres, m_catalog,
                           m_gateway.schemaColumnType, m_gateway.schemaColumnName);
    std::optional<RowsetXmlStream> out;
    QVector<int> keep; // empty: every column
    QVector<QVariant> kept;
    DataStatus refusal = DataStatus::success();
    // Called once the engine has described the columns. Returning false with typedByValues set
    // makes answer read the statement again as a whole recordset.
    const auto columns = [&](const QVector<FieldInfo> &fields, const QVector<bool> &typed) {
        if (typed.contains(false)) {
            *typedByValues = true;
            return false;
        }
        keep = shownColumns(fields, hidden);
        QVector<FieldInfo> shown;
        for (int c : keep)
            shown << fields[c];
        // With nothing hidden, keep is cleared so that each row passes the engine's own value
        // array without copying it.
        if (keep.size() == fields.size())
            keep.clear();
        // Sized once and reused for every row.
        kept.resize(keep.size());
        out.emplace(shown, 1024);
        return true;
    };
    // Appends one row to the XML. It returns false to stop the stream once the XML has grown past
    // the limit, so the answer exceeds the limit by at most one row before it is dropped.
    const auto row = [&](const StreamRow &r) {
        if (keep.isEmpty()) {
            out->appendReadRow(r.values());
        } else {
            for (int i = 0; i < keep.size(); ++i)
                kept[i] = r.value(keep[i]);
            out->appendReadRow(kept.constData());
        }
        ++*rows;
        if (out->size() <= size_t(m_maxAnswerBytes))
            return true;
        // Kept aside, because the reader's own status does not carry the size refusal.
        refusal = tooLarge();
        return false;
    };
    const DataStatus status
        = reader.stream(m_gateway.dialect().translate(sql), row, RowValues::DatesAsText, columns);
    // A failure of the reader itself takes precedence over the size refusal.
    if (!status)
        return status;
    if (!refusal)
        return refusal;
    if (!out) // nothing described (no columns): as a recordset would have it
        *typedByValues = true;
    else
        *xml = out->finish();
    return status;
}

DataStatus GetDataReader::guarded(const QString &sql, const ReadRights &rights, const Read &read)
{
    // Stored as a member because the SQLite gate points at it and the PostgreSQL publish step
    // compares against it.
    m_rights = rights;
    // Checked before reading, so a connection the database closed while idle is replaced instead
    // of failing the first read.
    ConnectionLiveness::replaceIfDead(m_gateway);
    DataStatus status = guardedOnce(sql, read);
    // The database closed the connection under the read (a restart): once
    // more on a new one.
    if (!status && ConnectionLiveness::replaceIfDead(m_gateway))
        status = guardedOnce(sql, read);
    return status;
}

DataStatus GetDataReader::guardedOnce(const QString &sql, const Read &read)
{
    DataStatus status;
    QSqlDatabase db = m_gateway.database(&status);
    // When the gateway cannot open a connection, it has filled status with the reason.
    if (!db.isOpen())
        return status;
    // Set on each attempt, so a retried read gets its full timeout again.
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    m_answerBytes = 0;
    // Lists the connection in m_running until this function returns, on every path.
    const RunningStatements::Scope running(m_running, db);
    if (db.driverName() == QLatin1String("QPSQL"))
        return openPostgres(db, sql, read);
    if (db.driverName() != QLatin1String("QSQLITE"))
        return refused(QStringLiteral("The web database serves SQLite and PostgreSQL only."));
    status = prepareSqlite(db);
    if (!status)
        return status;
    // The gate sees the rights only while the read runs and is pointed at null again afterwards.
    m_gate.rights = &m_rights;
    m_gate.refusedTable.clear();
    status = read(db);
    m_gate.rights = nullptr;
    // When the authorizer recorded a refused table, the failure becomes a 403 naming that table.
    if (!status && !m_gate.refusedTable.isEmpty())
        return DataStatus::failure(403, ReadRights::refusal(m_gate.refusedTable));
    return status;
}

DataStatus GetDataReader::openPostgres(QSqlDatabase &db, const QString &sql, const Read &read)
{
    // The database hears whose read this connection runs before it runs.
    {
        QSqlQuery q(db);
        // The backend pid identifies the server session. A new connection has a new pid and so is
        // published again.
        if (!q.exec(QStringLiteral("select pg_backend_pid()")) || !q.next())
            return refused(q.lastError().text());
        const int pid = q.value(0).toInt();
        // Publishes again only when the session or the rights have changed. The record is dropped
        // first, so a failed publish leaves nothing recorded.
        if (!m_published || m_published->pid != pid || !(m_published->rights == m_rights)) {
            m_published.reset();
            if (!m_owner)
                return refused(QStringLiteral("The web database cannot name the user of this read."));
            const DataStatus told = PostgresReadGate::publish(*m_owner, pid, m_rights);
            if (!told)
                return told;
            m_published = Published{pid, m_rights};
        }
    }
    // Nothing a statement leaves in the session (session advisory locks,
    // anything outside the transaction) outlives the request: the session is
    // discarded after it, and the settings the driver made when it connected
    // (date style, encoding, time zone), read here before anything runs, are
    // made again.
    QString driverSettings;
    {
        QSqlQuery q(db);
        // Settings whose source is "session" are those made with SET on this session. Names are
        // double-quoted and values single-quoted with their quotes doubled, so a"b becomes "a""b".
        if (!q.exec(QStringLiteral("select name, setting from pg_settings where source = 'session'")))
            return refused(q.lastError().text());
        while (q.next()) {
            driverSettings += QStringLiteral("SET \"%1\" TO '%2';")
                                  .arg(q.value(0).toString().replace(u'"', QStringLiteral("\"\"")),
                                       q.value(1).toString().replace(u'\'', QStringLiteral("''")));
        }
    }
    // The destructor runs at every return after this point, including the refusals below. It rolls
    // back, discards the session state and then applies the driver's settings again. Both
    // references point to objects declared earlier in this function, which outlive it.
    struct Reset {
        QSqlDatabase &db;
        const QString &settings;
        ~Reset()
        {
            QSqlQuery q(db);
            q.exec(QStringLiteral("ROLLBACK"));
            q.exec(QStringLiteral("DISCARD ALL"));
            if (!settings.isEmpty())
                q.exec(settings);
        }
    } reset{db, driverSettings};

    // Everything the read relies on is set inside its own transaction, on
    // whatever connection this is: the users table is read through the
    // server's view without the password column (tess_read.users).
    {
        QSqlQuery q(db);
        // SET LOCAL lasts only until the transaction ends, which the Reset rollback guarantees.
        if (!q.exec(QStringLiteral("BEGIN TRANSACTION READ ONLY"))
            || !q.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(m_timeoutMs))
            || !q.exec(QStringLiteral("SET LOCAL search_path = tess_read, public")))
            return refused(q.lastError().text());
    }

    // The text as the data layer will run it, parsed by PostgreSQL as one
    // prepared statement: a text with a second statement hidden anywhere
    // (dollar quotes, E'' strings, comments) is refused here, by the parser
    // that would run it.
    const QByteArray text = m_gateway.dialect().translate(sql).toUtf8();
    // A text already judged on this connection skips the round trips to the server.
    if (!m_singleSelects.contains(text)) {
        auto *conn = static_cast<PGconn *>(driverHandle(db));
        // Prepares the unnamed statement. PostgreSQL refuses to prepare a text holding more than
        // one command.
        PGresult *parsed = PQprepare(conn, "", text.constData(), 0, nullptr);
        const bool single = PQresultStatus(parsed) == PGRES_COMMAND_OK;
        const QString why = QString::fromUtf8(PQresultErrorMessage(parsed)).trimmed();
        PQclear(parsed);
        if (!single)
            return refused(why.isEmpty() ? QStringLiteral("The statement cannot be prepared.") : why);
        PGresult *described = PQdescribePrepared(conn, "");
        // Describing the prepared statement gives its result columns; a statement with none does
        // not answer rows.
        const bool answersRows = PQresultStatus(described) == PGRES_COMMAND_OK && PQnfields(described) > 0;
        PQclear(described);
        if (!answersRows)
            return refused(QStringLiteral("Only SELECT statements are answered."));
        // At 512 entries the whole cache is dropped, which bounds its memory.
        if (m_singleSelects.size() >= 512)
            m_singleSelects.clear();
        m_singleSelects.insert(text);
    }
    // Set only for the duration of the read, so tooLarge cancels only a statement that is actually
    // running.
    m_runningOn = static_cast<PGconn *>(driverHandle(db));
    const DataStatus status = read(db);
    m_runningOn = nullptr;
    return status;
}

} // namespace tess
