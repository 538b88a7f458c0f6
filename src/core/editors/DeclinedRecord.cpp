/*
 * Removes a record stored ahead of its OK when its editor is declined, guided by kRules. For the
 * matching table, each keepIt reference is probed, and any row that refers to the key keeps the
 * record with a message. Otherwise the removedWith rows are deleted, then the record's own row,
 * and the unit is committed. Everything runs inside one DataGateway::Transaction, and any early
 * return happens before commit.
 */
#include "DeclinedRecord.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

#include <QStringList>

namespace tess::DeclinedRecord {

namespace {

// A column of another table that refers to the record.
struct Reference {
    const char *table;
    const char *column;
};

struct Rules {
    const char *table;
    const char *noun;                             // in the message
    // Rows deleted along with the record; any single keepIt row blocks the removal instead.
    std::initializer_list<Reference> removedWith; // rows that mean nothing without it
    std::initializer_list<Reference> keepIt;      // records filed under it
};

const Rules kRules[] = {
    {"Task",
     "task",
     {{"Predecessor", "TaskKey"}, {"Predecessor", "PredTask"}},
     {{"PersonJob", "TaskKey"}, {"MaterialAction", "TaskKey"}, {"MonAccountAction", "TaskKey"}, {"Document", "TaskKey"}}},
    {"Project", "project", {}, {{"Project", "Parent"}, {"Task", "Project"}, {"Document", "ProjectKey"}}},
    {"Company",
     "company",
     {},
     {{"Company", "Parent"},
      {"Person", "CompanyKey"},
      {"Project", "Client"},
      {"Document", "CompanyFrom"},
      {"Document", "CompanyTo"},
      {"PersonJob", "Company"},
      {"MaterialAction", "Company"},
      {"MonAccountAction", "Company"},
      {"MonAccount", "CompanyKey"},
      {"Material", "Vendor"}}},
};

QString select(const Reference &r, qint64 key)
{
    // Builds "select PKey from <table> where <column>=<key>"; the key is inserted as a number.
    return QStringLiteral("select PKey from %1 where %2=%3").arg(QLatin1String(r.table), QLatin1String(r.column)).arg(key);
}

DataStatus deleteAll(DataGateway &gateway, const QString &sql)
{
    Recordset rs;
    DataStatus st = gateway.openRecordset(rs, sql);
    // A query that finds no rows returns its status without a save.
    if (!st || rs.recordCount() == 0)
        return st;
    // The deletions are made on the recordset and saved once; a DataError thrown while deleting
    // becomes a failure status.
    try {
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
            rs.deleteCurrent();
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    return gateway.saveRecordset(rs);
}

} // namespace

Outcome remove(DataGateway &gateway, const QString &table, qint64 key)
{
    Outcome out;
    const Rules *rules = nullptr;
    for (const Rules &r : kRules) {
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            rules = &r;
    }
    // An unknown table or a key of 0 or less returns the default Outcome: not removed, and
    // keptBecause empty.
    if (!rules || key <= 0)
        return out;
    // The check and the removal are one unit: nothing can be filed under
    // the record between the two.
    DataGateway::Transaction unit(gateway);
    out.status = unit.status();
    if (!out.status)
        return out;
    for (const Reference &r : rules->keepIt) {
        Recordset rs;
        // mid(6) drops the leading "select", giving "select top 1 PKey from ..."; one row is
        // enough to decide.
        out.status = gateway.openRecordset(rs, QStringLiteral("select top 1") + select(r, key).mid(6));
        if (!out.status)
            return out;
        if (rs.recordCount() > 0) {
            out.keptBecause = QStringLiteral("The new %1 was stored when a tab was opened and stays: other records "
                                             "were filed under it meanwhile.")
                                  .arg(QLatin1String(rules->noun));
            return out;
        }
    }
    for (const Reference &r : rules->removedWith) {
        out.status = deleteAll(gateway, select(r, key));
        if (!out.status)
            return out;
    }
    // The record's own row is deleted last, after the rows that refer to it.
    out.status = deleteAll(gateway, select({rules->table, "PKey"}, key));
    if (out.status)
        out.status = unit.commit();
    // removed is true only when every delete and the commit succeeded.
    out.removed = bool(out.status);
    return out;
}

} // namespace tess::DeclinedRecord
