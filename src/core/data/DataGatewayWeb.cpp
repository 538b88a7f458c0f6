// Web mode: reads and saves go to the web database through the
// WebBackend; inside a unit of work saves are collected and sent together.
#include "DataGatewayPrivate.h"

#include "ScopeGuards.h"
#include "WebBackend.h"

namespace tess {

namespace {

DataStatus noWebDatabase()
{
    return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No web database is set."));
}

} // namespace

DataStatus DataGateway::webPage(Recordset &rs, const QString &page, const QList<QPair<QString, QString>> &query,
                                bool change)
{
    if (!d->web || !webMode())
        return noWebDatabase();
    const DataStatus st = d->web->page(rs, d->webBase, page, query, change);
    return st ? st : reportWebFailure(st);
}

DataStatus DataGateway::openWeb(Recordset &rs, const QString &sql)
{
    if (!d->web)
        return noWebDatabase();
    for (int attempt = 0;; ++attempt) {
        if (!d->unit && d->quiet())
            return d->quietFailure;
        DataStatus st = d->web->open(rs, d->webBase, sql);
        if (st) {
            d->sessionLost = false; // whoever logged in meanwhile, the server knows us
            if (rs.source().isEmpty())
                rs.setSource(sql);
            return st;
        }
        rs.close();
        // The server answered and refused this statement: that answer is
        // the caller's to report, and logging in again would not change
        // it. Only a lost session goes through the login.
        if (st.number != DataErrorCode::NotLoggedIn || attempt > 0)
            return reportWebFailure(st);
        sessionEnded();
        // A unit of work asks nobody: its caller reports after it ends.
        if (d->unit)
            return st;
        if (!askForLogin(st.description)) {
            st.reported = showLogin && !d->inLogin; // declined, or declined a moment ago
            return st;
        }
    }
}

void DataGateway::sessionEnded()
{
    d->sessionLost = true;
    if (logOut)
        logOut();
}

DataStatus DataGateway::reportWebFailure(DataStatus st)
{
    if (st.number == DataErrorCode::NotLoggedIn)
        sessionEnded(); // the next unit of work asks for the login before it begins
    if (st.number != DataErrorCode::ConnectionFailed)
        return st;
    st.description = webServerNotAnswering(d->webBase, st.description);
    if (d->unit)
        return st;
    if (showError) {
        showError(st.description);
        st.reported = true;
        beQuiet(st); // from when the message was closed
    }
    return st;
}

DataStatus DataGateway::saveWeb(Recordset &rs)
{
    if (!d->web)
        return noWebDatabase();
    UnitOfWork *unit = d->unit.get();
    if (!unit) {
        if (d->quiet())
            return d->quietFailure;
        DataStatus st = d->web->save(rs, d->webBase);
        // A lost session saved nothing: after the login the save goes again.
        if (st.number == DataErrorCode::NotLoggedIn) {
            sessionEnded();
            if (askForLogin(st.description))
                st = d->web->save(rs, d->webBase);
        }
        if (!st)
            return reportWebFailure(st);
        d->sessionLost = false;
        return st;
    }
    if (!rs.isOpen())
        return DataStatus::failure(DataErrorCode::ClosedRecordset,
                                   QStringLiteral("Operation is not allowed when the object is closed."));
    if (!rs.hasPendingChanges())
        return DataStatus::success();
    unit->collect(rs); // nothing changes on the recordset before it is sent

    return DataStatus::success();
}

DataStatus DataGateway::sendDeferredSaves()
{
    UnitOfWork *unit = d->unit.get();
    if (!unit || !unit->collectsSaves())
        return DataStatus::success();
    if (unit->rollbackOnly())
        return UnitOfWork::rollbackOnlyFailure();
    std::vector<Recordset *> sets;
    for (Recordset *rs : unit->collected())
        if (rs->hasPendingChanges())
            sets.push_back(rs);
    if (!sets.empty()) {
        if (!d->web)
            return noWebDatabase();
        BusyCursor cursor(setBusyCursor);
        const DataStatus st = d->web->saveBatch(sets, d->webBase);
        if (!st)
            return reportWebFailure(st); // inside the unit: told by its caller
    }
    unit->sent();
    return DataStatus::success();
}

} // namespace tess
