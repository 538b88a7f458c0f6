// The gateway's entry points: construction and hooks, opening and saving
// recordsets against the local database. The pieces live in their own
// files: connections (DataGatewayConnection.cpp, ConnectionCache), loading
// (RecordsetReader, RelationCatalog, LoadedValues, SelectSource), saving
// (RecordsetWriter, SqlTransaction), the unit of work
// (DataGatewayTransaction.cpp, UnitOfWork) and web mode (DataGatewayWeb.cpp).
#include "DataGatewayPrivate.h"

#include "RecordsetReader.h"
#include "RecordsetWriter.h"
#include "ScopeGuards.h"
#include "SqlSupport.h"
#include "SqlTransaction.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tess {

namespace {

// The server itself is away (not a wrong password, a missing database or
// role): said as a connection it dropped is, in one wording.
bool refusedByServer(const DataStatus &st, DatabaseEngine engine)
{
    if (st || st.number != DataErrorCode::ConnectionFailed || engine != DatabaseEngine::PostgreSQL)
        return false;
    static const char *const away[] = {"Connection refused", "could not connect", "timeout expired",
                                       "No route to host", "Network is unreachable", "server closed the connection",
                                       "no connection to the server", "could not translate host name"};
    for (const char *text : away) {
        if (st.description.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

namespace {

struct DefaultHooks {
    std::function<int(const QString &, const QString &)> columnType;
    std::function<QString(const QString &, const QString &)> columnName;
};

DefaultHooks &defaultHooks()
{
    static DefaultHooks hooks;
    return hooks;
}

int pendingRowCount(const Recordset &rs)
{
    return int(std::count_if(rs.rows().begin(), rs.rows().end(),
                             [](const Recordset::Row &r) { return r.state != RowState::Unchanged; }));
}

} // namespace

DataStatus notLoggedInDuringUnit()
{
    return DataStatus::failure(DataErrorCode::NotLoggedIn,
                               QStringLiteral("Nobody is logged in, and no login can be asked for while changes are "
                                              "being saved. Log in and try again."));
}

void DataGateway::setDefaultSchemaHooks(std::function<int(const QString &, const QString &)> columnType,
                                        std::function<QString(const QString &, const QString &)> columnName)
{
    defaultHooks() = {std::move(columnType), std::move(columnName)};
}

DataGateway::DataGateway()
    : schemaColumnType(defaultHooks().columnType), schemaColumnName(defaultHooks().columnName), d(std::make_unique<Data>())
{
}

DataGateway::~DataGateway() { closeConnections(); }

bool DataGateway::isBusy() const { return d->busy; }

bool DataGateway::inTransaction() const { return d->unit != nullptr; }

bool DataGateway::savesDeferred() const { return d->unit && d->unit->collectsSaves(); }

QString DataGateway::loginReason() const { return d->loginReason; }

bool DataGateway::askForLogin(const QString &reason)
{
    if (!showLogin || d->inLogin || d->unit || d->quiet())
        return false;
    // The login window may read through the gateway (not busy, and not
    // asked to log in again meanwhile).
    const bool wasBusy = d->busy;
    d->busy = false;
    d->inLogin = true;
    d->loginReason = reason;
    ScopeGuard restore([&] {
        d->inLogin = false;
        d->busy = wasBusy;
        d->loginReason.clear();
    });
    if (showLogin()) {
        d->sessionLost = false;
        return true;
    }
    beQuiet(DataStatus::failure(DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in.")));
    return false;
}

void DataGateway::beQuiet(const DataStatus &st)
{
    d->quietFailure = st;
    d->quietFailure.reported = true;
    d->quietUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(quietAfterFailureMs);
}

// ---------------------------------------------------------------- open

DataStatus DataGateway::openRecordset(Recordset &rs, const QString &sql, const QVector<QVariant> &binds)
{
    rs.close();
    return guardedRead(
        [&] { return d->webMode ? openWeb(rs, SqlDialect::withValues(sql, binds)) : openLocal(rs, sql, binds); });
}

DataStatus DataGateway::singleValue(const QString &sql, const QVector<QVariant> &binds, QVariant *value)
{
    QVector<QVariant> row;
    const DataStatus st = firstRow(sql, binds, &row);
    *value = row.isEmpty() ? QVariant() : row.first();
    return st;
}

DataStatus DataGateway::firstRow(const QString &sql, const QVector<QVariant> &binds, QVector<QVariant> *values)
{
    values->clear();
    return guardedRead([&] {
        if (d->webMode) {
            Recordset rs;
            const DataStatus st = openWeb(rs, SqlDialect::withValues(sql, binds));
            if (st && rs.isOpen() && rs.recordCount() > 0)
                for (int c = 0; c < rs.fieldCount(); ++c)
                    values->append(rs.valueAt(0, c));
            return st;
        }
        return readLocal(sql, [&](RecordsetReader &reader, const QString &text) {
            return reader.firstRow(text, binds, values);
        });
    });
}

DataStatus DataGateway::execute(const QString &sql, const QVector<QVariant> &binds, int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (d->webMode)
        return DataStatus::failure(DataErrorCode::NotUpdatable,
                                   QStringLiteral("The web database takes changes only as saved rows."));
    if (d->busy)
        return DataStatus::failure(DataErrorCode::Busy,
                                   QStringLiteral("Operation cannot be performed while executing asynchronously."));
    if (d->unit && d->unit->rollbackOnly())
        return UnitOfWork::rollbackOnlyFailure();
    DataStatus status;
    QSqlDatabase db = database(&status); // "No database is set." without one
    if (!db.isOpen())
        return status;
    if (d->unit)
        d->unit->setSchemaSettled(false); // the statement may change it
    StatementCache oneRun(0);
    StatementCache *kept = d->statements();
    StatementCache::Lease q = (kept ? *kept : oneRun).take(db, d->translated(sql));
    if (!q.exec(binds)) {
        // On PostgreSQL the unit's transaction is dead now; SQLite undid
        // the statement alone, but the unit's work is incomplete either way.
        if (d->unit)
            d->unit->markRollbackOnly();
        return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
    }
    const int n = q.query().numRowsAffected();
    if (rowsAffected)
        *rowsAffected = n;
    if (n > 0 && !d->unit)
        noteWritten();
    return DataStatus::success();
}

DataStatus DataGateway::readRows(const QString &sql, const RowCallback &row, RowValues values)
{
    return guardedRead([&] {
        if (!d->webMode) {
            bool delivered = false;
            const RowCallback counted = [&](const StreamRow &r) {
                delivered = true;
                return row(r);
            };
            return readLocal(
                sql, [&](RecordsetReader &reader, const QString &text) { return reader.stream(text, counted, values); },
                &delivered);
        }
        Recordset rs;
        const DataStatus st = openWeb(rs, sql);
        if (!st || !rs.isOpen())
            return st;
        QVector<QVariant> rowValues(rs.fieldCount());
        for (int r = 0; r < rs.recordCount(); ++r) {
            for (int c = 0; c < rowValues.size(); ++c)
                rowValues[c] = rs.valueAt(r, c);
            if (!row(StreamRow(rs.fields(), rowValues.constData())))
                break;
        }
        return st;
    });
}

DataStatus DataGateway::guardedRead(const std::function<DataStatus()> &read)
{
    if (d->busy) {
        // A read asked for while another waits for its server (a click, a
        // timer, during the wait's event loop): it is not run, and nobody
        // is told of it; the read that runs tells what there is to tell.
        DataStatus st = DataStatus::failure(DataErrorCode::Busy,
                                            QStringLiteral("Operation cannot be performed while executing asynchronously."));
        st.reported = true;
        return st;
    }
    d->busy = true;
    ScopeGuard busyGuard([this] { d->busy = false; });
    if (isLoggedIn && !isLoggedIn()) {
        if (d->unit)
            return notLoggedInDuringUnit();
        if (d->webMode && d->quiet())
            return d->quietFailure;
        askForLogin(d->webMode ? QStringLiteral("Not logged in to the web database.") : QString());
    }
    BusyCursor cursor(setBusyCursor);
    return read();
}

DataStatus DataGateway::openLocal(Recordset &rs, const QString &sql, const QVector<QVariant> &binds)
{
    return readLocal(sql,
                     [&](RecordsetReader &reader, const QString &text) { return reader.read(rs, text, sql, binds); });
}

DataStatus DataGateway::readLocal(const QString &sql,
                                  const std::function<DataStatus(RecordsetReader &, const QString &)> &read,
                                  const bool *delivered)
{
    DataStatus st = readLocalOnce(sql, read);
    // A kept statement whose plan the schema outdated: all were dropped,
    // and the read runs once more on freshly prepared ones.
    if (!st && !(delivered && *delivered) && d->connections.statements().takeStalePlan()) {
        clearSchemaCache();
        st = readLocalOnce(sql, read);
    }
    if (st || !connectionLost())
        return refusedByServer(st, d->engine) ? serverGone(st) : st;
    // Reading again is harmless unless rows went out already, or the read
    // belonged to a unit whose transaction died with the connection.
    if (!d->unit && !(delivered && *delivered)) {
        st = readLocalOnce(sql, read);
        if (st || !stillUnreachable(st))
            return st;
    }
    return serverGone(st);
}

DataStatus DataGateway::readLocalOnce(const QString &sql,
                                      const std::function<DataStatus(RecordsetReader &, const QString &)> &read)
{
    if (!hasConnection())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set."));
    DataStatus status;
    QSqlDatabase db = database(&status);
    if (!db.isOpen())
        return status;
    UnitOfWork *unit = d->unit && d->unit->transaction() ? d->unit.get() : nullptr;
    if (d->engine == DatabaseEngine::SQLite && !(unit && unit->schemaSettled())) {
        if (d->catalog.checkSqliteSchemaVersion(db, d->connections.statements()))
            d->connections.statements().clear();
        if (unit)
            unit->setSchemaSettled(true);
    }

    // Inside a unit a failed read is undone alone: on PostgreSQL it would
    // otherwise abort the whole unit.
    std::unique_ptr<SqlSavepoint> step;
    if (unit && d->postgresDialect()) {
        step = std::make_unique<SqlSavepoint>(db);
        QSqlError err;
        if (!step->begin(&err))
            return statusFromError(err, DataErrorCode::CommandFailed);
    }
    RecordsetReader reader(db, d->engine, d->postgresDialect(), d->catalog, schemaColumnType, schemaColumnName);
    // SQLite prepares in this process: any text that may come again is
    // kept. PostgreSQL prepares on the server (a round trip more, and one to
    // free it): only texts with bound values, which are made to come again.
    reader.setStatements(d->statements(), d->engine == DatabaseEngine::SQLite);
    const DataStatus st = read(reader, d->translated(sql));
    if (st && step) {
        QSqlError err;
        if (!step->release(&err))
            return statusFromError(err, DataErrorCode::CommandFailed);
    }
    return st;
}

// ---------------------------------------------------------------- save

DataStatus DataGateway::saveRecordset(Recordset &rs)
{
    BusyCursor cursor(setBusyCursor);
    if (d->unit) {
        if (d->unit->rollbackOnly())
            return UnitOfWork::rollbackOnlyFailure();
        if (isLoggedIn && !isLoggedIn())
            return notLoggedInDuringUnit();
    }
    const bool pending = rs.isOpen() && rs.hasPendingChanges();
    const DataStatus st = d->webMode ? saveWeb(rs) : saveLocal(rs);
    // Inside a unit the write counts when the unit commits.
    if (st && pending && !d->unit)
        noteWritten();
    return st;
}

DataStatus DataGateway::saveRecordset(Recordset &rs, const QVector<int> &stampFields)
{
    if (d->webMode)
        return DataStatus::failure(DataErrorCode::NotUpdatable,
                                   QStringLiteral("The web database stamps the rows it saves itself."));
    d->stampFields = stampFields;
    ScopeGuard reset([this] { d->stampFields.clear(); });
    return saveRecordset(rs);
}

quint64 DataGateway::changeCount() const { return d->changeCount; }

void DataGateway::noteWritten()
{
    ++d->changeCount;
    if (changed)
        changed();
}

DataStatus DataGateway::saveLocal(Recordset &rs)
{
    bool sent = false;
    DataStatus st = saveLocalOnce(rs, &sent);
    if (!st && !d->unit && d->connections.statements().takeStalePlan()) {
        clearSchemaCache();
        st = saveLocalOnce(rs, &sent);
    }
    if (st || !connectionLost())
        return refusedByServer(st, d->engine) ? serverGone(st) : st;
    if (!d->unit && !sent) {
        st = saveLocalOnce(rs, &sent);
        if (st || !stillUnreachable(st))
            return st;
    }
    return serverGone(st);
}

DataStatus DataGateway::saveLocalOnce(Recordset &rs, bool *sent)
{
    if (!rs.isOpen())
        return DataStatus::failure(DataErrorCode::ClosedRecordset,
                                   QStringLiteral("Operation is not allowed when the object is closed."));
    if (!rs.hasPendingChanges())
        return DataStatus::success();
    if (!hasConnection())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set."));
    DataStatus status;
    QSqlDatabase db = database(&status);
    if (!db.isOpen())
        return status;

    const bool sqlite = d->engine == DatabaseEngine::SQLite;
    // Declared before the transaction: a failed batch is rolled back
    // first, then its statements are freed.
    RecordsetWriter writer(db, sqlite, d->postgresDialect(), d->statements());
    writer.setStampFields(d->stampFields);
    DataStatus st = writer.prepare(rs);
    if (!st)
        return st;
    QSqlError err;

    if (UnitOfWork *unit = d->unit.get(); unit && unit->transaction()) {
        // A unit whose failed save ends it undoes nothing alone: no copy of
        // the rows, no savepoint.
        const bool undoable = !unit->failedSaveEndsUnit();
        Recordset::RowSnapshot before = undoable ? rs.takeRowSnapshot() : Recordset::RowSnapshot();
        // A failed save is undone alone. SQLite undoes a failed statement
        // by itself (its triggers' writes too), so a save of one row needs
        // no savepoint there; PostgreSQL would abort the whole unit.
        std::optional<SqlSavepoint> step;
        if (undoable && (!sqlite || pendingRowCount(rs) > 1)) {
            step.emplace(db, sqlite ? d->statements() : nullptr);
            if (!step->begin(&err))
                return statusFromError(err, DataErrorCode::CommandFailed);
        }
        st = writer.write(rs);
        if (!st) {
            if (!undoable)
                unit->markRollbackOnly();
            return st;
        }
        writer.releaseStatements();
        if (step && !step->release(&err))
            return statusFromError(err, DataErrorCode::CommandFailed);
        writer.finish(rs);
        if (undoable)
            unit->saved(rs, std::move(before), rs.takeRowSnapshot());
        return DataStatus::success();
    }

    SqlTransaction tx(db, sqlite);
    if (!tx.begin(&err))
        return statusFromError(err, DataErrorCode::ConnectionFailed);
    *sent = true;
    st = writer.write(rs);
    if (!st)
        return st;
    writer.releaseStatements();
    if (!tx.commit(&err))
        return statusFromError(err, DataErrorCode::CommandFailed);
    writer.finish(rs);
    return DataStatus::success();
}

// ---------------------------------------------------------------- statements

QString DataGateway::Data::translated(const QString &sql)
{
    if (translatedFor != dialect.engine()) {
        translations.clear();
        translatedFor = dialect.engine();
    }
    const auto hit = translations.constFind(sql);
    if (hit != translations.constEnd())
        return *hit;
    constexpr qsizetype kept = 1000;
    if (translations.size() >= kept)
        translations.clear();
    const QString text = dialect.translate(sql);
    translations.insert(sql, text);
    return text;
}

StatementCache *DataGateway::Data::statements()
{
    return engine == DatabaseEngine::SQLite || engine == DatabaseEngine::PostgreSQL ? &connections.statements() : nullptr;
}

// ---------------------------------------------------------------- lost connections

bool DataGateway::connectionLost()
{
    if (d->engine != DatabaseEngine::PostgreSQL || !d->connections.lost())
        return false;
    if (d->unit) {
        // The unit's transaction died with its connection: it can only end
        // rolled back, and its own end lets the connection go.
        d->unit->markRollbackOnly();
        return true;
    }
    d->connections.close();
    return true;
}

bool DataGateway::stillUnreachable(const DataStatus &st)
{
    return st.number == DataErrorCode::ConnectionFailed || connectionLost();
}

DataStatus DataGateway::serverGone(const DataStatus &st)
{
    QString why = st.description.simplified();
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return DataStatus::failure(DataErrorCode::ServerGone, QStringLiteral("The database server does not answer: ") + why);
}

Recordset DataGateway::copyRecordset(Recordset &rs, const QString &filter)
{
    if (!filter.isEmpty())
        rs.setFilter(filter);
    Recordset copy = rs.clone();
    rs.clearFilter();
    return copy;
}

} // namespace tess
