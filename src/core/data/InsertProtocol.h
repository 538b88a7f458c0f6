#pragma once

#include "DataError.h"

#include <QString>
#include <QStringList>

namespace tess {

class DataGateway;
class Recordset;

// The record insert protocol: how a new row learns its key.
//
// Saves learn a new row's counter directly (SQLite's last insert id,
// PostgreSQL's RETURNING, the web server's answer), so after the first
// save the key is already in the row: saveRecord() uses it. The stamp
// query is the documented fallback, used when the key did not come back.
// A stamp query that finds no row, or more than one, is a failed save
// (DataErrorCode::StampNotFound), never a success.
//
// Inside a unit of work (DataGateway::Transaction) in web mode, saves are
// collected for one request at commit; a new row's key is needed at once,
// so saving a new record (saveRecord, saveNewGroupRow) first sends what
// the unit has collected so far (DataGateway::sendDeferredSaves). That part
// is then stored whatever becomes of the unit; a rollback leaves those rows
// saved (unchanged, with their keys), so a second OK updates them instead
// of inserting them twice. Locally the whole unit stays all or nothing.
namespace InsertProtocol {

// "select pkey,UserRecord,TimeRecord from task where UserRecord=" and so on
// for users, project, task, material, monaccount, document, calendar,
// company ("select pkey,UserRecord from company where UserRecord=") and
// person; the stamp is appended. Empty for any other table. Names are
// matched without regard to case.
QString stampKeyQuery(const QString &table);
// The second query of project, task and company ("select * from task where
// UserRecord="), used by editors for intermediate saves; empty otherwise.
QString stampRowQuery(const QString &table);
QStringList stampTables();
// Person and company carry no "TimeRecord".
bool hasTimeRecord(const QString &table);

// Step 2 and 3 for the current row of `rs`: a new row gets UserRecord = a
// TemporaryStamp (returned), an existing one UserRecord = userKey (0 is
// returned); TimeRecord = now where the table has it.
qint32 stampRow(Recordset &rs, const QString &table, int userKey);

// Step 5: the key of the row saved with `stamp`, by the stamp query. With
// settleUserKey >= 0 the row found is settled (UserRecord = settleUserKey,
// 0 for person and company; TimeRecord = now) and saved.
DataStatus findKeyByStamp(DataGateway &gateway, const QString &table, qint32 stamp, int *key,
                          int settleUserKey = -1);

// Saves `rs`. A web unit only collects saves, so when `rs` holds new rows
// what is collected so far is sent at once (see above): the new rows come
// back with their keys before anything refers to them. Otherwise the same
// as DataGateway::saveRecordset.
DataStatus saveWithKeys(DataGateway &gateway, Recordset &rs);

// Steps 2 to 5 for the current row of `rs` (opened with "select * from " +
// table + " where PKey=" + key, a new row added for a new record): stamps,
// saves, learns the key (from the row, else by the stamp), settles the
// stamp and saves again. `key` receives the record's key.
DataStatus saveRecord(DataGateway &gateway, Recordset &rs, const QString &table, int userKey, int *key);

// Group rows: "select * from " + groupTable + " where Code=" (the stamp is
// appended).
QString groupStampQuery(const QString &groupTable);
// A new group row (the current row of `rs`, from the group table): Code =
// a TemporaryStamp, save, learn "GroupID" (from the row, else by the group
// stamp query), Code = 1, save again. StampNotFound when the row cannot be
// found back (the caller shows "Group is not added").
DataStatus saveNewGroupRow(DataGateway &gateway, Recordset &rs, const QString &groupTable, int *groupId);

} // namespace InsertProtocol

} // namespace tess
