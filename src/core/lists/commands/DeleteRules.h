#pragma once

#include "core/data/DataError.h"
#include "core/records/RecordKind.h"

#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// A query that finds a row still referring to the record (the key is
// appended) and the message shown when it does. A rule that names the rows
// in the way has a query whose first column is their name; the message
// then ends with those names. A rule that counts them has a query giving
// their number; its message names the record (%1) and the number (%2):
// "Dora sent 2 documents" (`single` for one row: "Dora sent a document").
struct BlockingRule {
    QString query;
    QString message;
    bool namesRows = false;
    bool counts = false;
    QString single;
};

// What stands between a list's Delete and the record's removal.
namespace DeleteRules {
// In the order they are checked; empty for kinds without rules.
QVector<BlockingRule> blockingRules(RecordKind kind);
// The query that opens the record itself (key appended); "" for kinds that
// are not deleted from their list (users, events).
QString deletionQuery(RecordKind kind);
bool canDelete(RecordKind kind);
// The deletable kind whose records a table holds (Task for Task, Account
// for MonAccount), without regard to case; none for other tables.
std::optional<RecordKind> kindOfTable(const QString &table);
// Runs the kind's rules for `key` in order: `message` is the first
// blocking rule's message, empty when nothing blocks. A rule that cannot
// run is the failure returned (and must not let a delete through).
DataStatus firstBlock(DataGateway &gateway, RecordKind kind, qint64 key, QString *message);
} // namespace DeleteRules

// Deletes one record of a list kind after its blocking rules, with the
// rows that only exist for it (a task's links to other tasks).
class RecordDeleter
{
public:
    enum class Result { Deleted, Blocked, Gone, Failed, NotDeletable };
    struct Outcome {
        Result result = Result::Failed;
        QString message;   // Blocked: the rule's message
        DataStatus status; // Failed: what the database said
    };

    explicit RecordDeleter(DataGateway &gateway) : m_gateway(gateway) {}

    Outcome deleteRecord(RecordKind kind, qint64 key);

private:
    DataStatus deleteRows(const QString &sql, int *deleted);

    DataGateway &m_gateway;
};

} // namespace tess
