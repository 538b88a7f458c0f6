/*
 * Saves a row and learns the key the database gave it. Before the save, stampRow writes a
 * temporary stamp into UserRecord (saveNewGroupRow writes it into Code). After the save, the key
 * is read from the recordset if the save filled it in; otherwise the single row carrying the stamp
 * is looked up with the table's query from entries(). The stamp is then replaced by a settled
 * value, and the row is saved again. saveWithKeys sends a deferring unit's collected saves at once
 * when a row is new, so the key exists before the lookup.
 */
#include "InsertProtocol.h"

#include "DataGateway.h"
#include "RecordStamp.h"
#include "Recordset.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace tess::InsertProtocol {

namespace {

// keyQuery selects the key by UserRecord; rowQuery selects whole rows and is empty for most
// tables. Callers append the stamp number to either.
struct StampEntry {
    QString keyQuery;
    QString rowQuery;
};

// Built once, on the first call. The keys are lower case, so every lookup lower-cases the table
// name. The person and company queries read no TimeRecord, in line with hasTimeRecord.
const QHash<QString, StampEntry> &entries()
{
    static const QHash<QString, StampEntry> map = {
        {QStringLiteral("users"), {QStringLiteral("select pkey,UserRecord,TimeRecord from users where UserRecord="), {}}},
        {QStringLiteral("project"),
         {QStringLiteral("select pkey,UserRecord,TimeRecord from project where UserRecord="),
          QStringLiteral("select * from project where UserRecord=")}},
        {QStringLiteral("task"),
         {QStringLiteral("select pkey,UserRecord,TimeRecord from task where UserRecord="),
          QStringLiteral("select * from task where UserRecord=")}},
        {QStringLiteral("material"),
         {QStringLiteral("select pkey,UserRecord,TimeRecord from material where UserRecord="), {}}},
        {QStringLiteral("monaccount"),
         {QStringLiteral("select pkey,UserRecord,TimeRecord from monaccount where UserRecord="), {}}},
        {QStringLiteral("document"),
         {QStringLiteral("select pkey,UserRecord,TimeRecord from document where UserRecord="), {}}},
        {QStringLiteral("calendar"),
         {QStringLiteral("select pkey,UserRecord,TimeRecord from calendar where UserRecord="), {}}},
        {QStringLiteral("company"),
         {QStringLiteral("select pkey,UserRecord from company where UserRecord="),
          QStringLiteral("select * from company where UserRecord=")}},
        {QStringLiteral("person"), {QStringLiteral("select pkey,UserRecord from person where UserRecord="), {}}},
    };
    return map;
}

bool isPersonOrCompany(const QString &table)
{
    const QString t = table.toLower();
    // The comparison ignores case, as the lookups in entries() do.
    return t == u"person" || t == u"company";
}

// Who entered the row, once its stamp has served. A company keeps 0; a
// person keeps its author, whose calendar feed carries its birthday.
int settledUserRecord(const QString &table, int userKey)
{
    return table.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0 ? 0 : userKey;
}

QDateTime nowToSecond()
{
    // Milliseconds are dropped, so 10:15:30.742 is stored as 10:15:30.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

int keyColumn(const Recordset &rs, const QString &preferred)
{
    // The preferred column name comes first; failing that, the first auto-increment field; failing
    // both, -1.
    int c = rs.fieldIndex(preferred);
    if (c >= 0)
        return c;
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.field(i).isAutoIncrement)
            return i;
    return -1;
}

} // namespace

// An unknown table gets a default entry, so the query is empty; findKeyByStamp tests for that.
QString stampKeyQuery(const QString &table) { return entries().value(table.toLower()).keyQuery; }

QString stampRowQuery(const QString &table) { return entries().value(table.toLower()).rowQuery; }

QStringList stampTables()
{
    return {QStringLiteral("users"),    QStringLiteral("project"),  QStringLiteral("task"),
            QStringLiteral("material"), QStringLiteral("monaccount"), QStringLiteral("document"),
            QStringLiteral("calendar"), QStringLiteral("company"),  QStringLiteral("person")};
}

bool hasTimeRecord(const QString &table) { return !isPersonOrCompany(table); }

// Only a current row in New state gets a temporary stamp in UserRecord, and that stamp is
// returned. Any other row gets userKey, and 0 is returned. TimeRecord is set only for tables other
// than person and company that have the field.
qint32 stampRow(Recordset &rs, const QString &table, int userKey)
{
    const int row = rs.currentRowIndex();
    const bool isNew = row >= 0 && rs.rows()[size_t(row)].state == RowState::New;
    const qint32 stamp = isNew ? RecordStamp::temporaryStamp() : 0;
    rs.setValue(QStringLiteral("UserRecord"), isNew ? stamp : userKey);
    if (hasTimeRecord(table) && rs.hasField(QStringLiteral("TimeRecord")))
        rs.setValue(QStringLiteral("TimeRecord"), nowToSecond());
    return stamp;
}

DataStatus findKeyByStamp(DataGateway &gateway, const QString &table, qint32 stamp, int *key, int settleUserKey)
{
    const QString query = stampKeyQuery(table);
    if (query.isEmpty())
        return DataStatus::failure(DataErrorCode::StampNotFound,
                                   QStringLiteral("The table %1 has no stamp query.").arg(table));
    Recordset found;
    // The stamp is appended as a number; stamp 1234 for task gives "select
    // pkey,UserRecord,TimeRecord from task where UserRecord=1234".
    DataStatus st = gateway.openRecordset(found, query + QString::number(stamp));
    if (!st)
        return st;
    // Exactly one row must carry the stamp; none or several give StampNotFound with the count
    // found.
    if (found.recordCount() != 1)
        return DataStatus::failure(DataErrorCode::StampNotFound,
                                   QStringLiteral("The new %1 row was not found by its stamp %2 (%3 rows found).")
                                       .arg(table)
                                       .arg(stamp)
                                       .arg(found.recordCount()));
    found.moveFirst();
    if (key)
        *key = found.value(QStringLiteral("pkey")).toInt();
    // A negative settleUserKey leaves the found row as it is; otherwise its UserRecord and
    // TimeRecord are rewritten and saved.
    if (settleUserKey >= 0) {
        found.setValue(QStringLiteral("UserRecord"), settledUserRecord(table, settleUserKey));
        if (hasTimeRecord(table) && found.hasField(QStringLiteral("TimeRecord")))
            found.setValue(QStringLiteral("TimeRecord"), nowToSecond());
        st = gateway.saveRecordset(found);
    }
    return st;
}

DataStatus saveWithKeys(DataGateway &gateway, Recordset &rs)
{
    // New rows are looked for before the save. Only when one exists are deferred saves sent at
    // once, so that the new key exists before the caller needs it.
    const bool anyNew = std::any_of(rs.rows().begin(), rs.rows().end(),
                                    [](const Recordset::Row &row) { return row.state == RowState::New; });
    DataStatus st = gateway.saveRecordset(rs);
    if (st && anyNew && gateway.savesDeferred())
        st = gateway.sendDeferredSaves();
    return st;
}

DataStatus saveRecord(DataGateway &gateway, Recordset &rs, const QString &table, int userKey, int *key)
{
    const int row = rs.currentRowIndex();
    if (row < 0)
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no current record to save."));
    // Whether the row is new is read before stampRow and the save, while the row state still says
    // so.
    const bool isNew = rs.rows()[size_t(row)].state == RowState::New;
    const qint32 stamp = stampRow(rs, table, userKey);
    DataStatus st = saveWithKeys(gateway, rs); // child rows refer to the new key
    if (!st)
        return st;
    const int kc = keyColumn(rs, QStringLiteral("PKey"));
    // An existing row needs no stamp lookup: the key comes from its key column, or 0 without one,
    // and there is no second save.
    if (!isNew) {
        if (key)
            *key = kc >= 0 ? rs.value(kc).toInt() : 0;
        return st;
    }
    const QVariant learned = kc >= 0 && rs.currentRowIndex() >= 0 ? rs.value(kc) : QVariant();
    // A positive key in the saved row means the save filled it in. The stamp is settled on the
    // same row (0 for company, userKey otherwise) in a second save.
    if (!learned.isNull() && learned.toInt() > 0) {
        if (key)
            *key = learned.toInt();
        // Settle the stamp on the row itself.
        rs.setValue(QStringLiteral("UserRecord"), settledUserRecord(table, userKey));
        if (hasTimeRecord(table) && rs.hasField(QStringLiteral("TimeRecord")))
            rs.setValue(QStringLiteral("TimeRecord"), nowToSecond());
        return gateway.saveRecordset(rs);
    }
    // Otherwise the key is looked up by the stamp, which also settles it; on failure *key is 0.
    int found = 0;
    st = findKeyByStamp(gateway, table, stamp, &found, userKey);
    if (key)
        *key = st ? found : 0;
    return st;
}

QString groupStampQuery(const QString &groupTable)
{
    return QStringLiteral("select * from ") + groupTable + QStringLiteral(" where Code=");
}

DataStatus saveNewGroupRow(DataGateway &gateway, Recordset &rs, const QString &groupTable, int *groupId)
{
    // Group rows carry the stamp in Code. Once the GroupID is known, Code is set to 1 and saved
    // again, either on the same row or on the one found by the stamp.
    const qint32 stamp = RecordStamp::temporaryStamp();
    rs.setValue(QStringLiteral("Code"), stamp);
    DataStatus st = saveWithKeys(gateway, rs); // the group id is needed now
    if (!st)
        return st;
    const int kc = keyColumn(rs, QStringLiteral("GroupID"));
    const QVariant learned = kc >= 0 && rs.currentRowIndex() >= 0 ? rs.value(kc) : QVariant();
    if (!learned.isNull() && learned.toInt() > 0) {
        if (groupId)
            *groupId = learned.toInt();
        rs.setValue(QStringLiteral("Code"), 1);
        return gateway.saveRecordset(rs);
    }
    Recordset found;
    st = gateway.openRecordset(found, groupStampQuery(groupTable) + QString::number(stamp));
    if (!st)
        return st;
    if (found.recordCount() != 1)
        return DataStatus::failure(DataErrorCode::StampNotFound,
                                   QStringLiteral("The new %1 row was not found by its stamp %2 (%3 rows found).")
                                       .arg(groupTable)
                                       .arg(stamp)
                                       .arg(found.recordCount()));
    found.moveFirst();
    if (groupId)
        *groupId = found.value(QStringLiteral("GroupID")).toInt();
    found.setValue(QStringLiteral("Code"), 1);
    return gateway.saveRecordset(found);
}

} // namespace tess::InsertProtocol
