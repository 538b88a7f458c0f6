// Every column of the schema that holds the key of a record a list deletes
// keeps that record from being deleted, unless its rows are meant to outlive
// it (a company's persons): a record others depend on never leaves them
// pointing at nothing. A column added to the schema must be placed in one
// of the two tables below, or the first case fails.
#include "EngineTestCase.h"

#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/commands/DeleteRules.h"

#include <QHash>

using namespace tess;

namespace {

// "Table.Column" -> the kind whose key it holds.
const QHash<QString, RecordKind> &references()
{
    // Built once on the first call and shared by every later call. Keys are matched exactly and
    // case-sensitively, so each must spell table and column as the schema reports them, in the
    // form "Table.Column".
    static const QHash<QString, RecordKind> map = {
        {"Company.ContactKey", RecordKind::Person},
        {"Company.AltContactKey", RecordKind::Person},
        {"Company.Parent", RecordKind::Company},
        {"Project.Client", RecordKind::Company},
        {"Project.Manager", RecordKind::Person},
        {"Project.Parent", RecordKind::Project},
        {"Task.Project", RecordKind::Project},
        {"Task.Manager", RecordKind::Person},
        {"MonAccount.CompanyKey", RecordKind::Company},
        {"MonAccount.PersonKey", RecordKind::Person},
        {"Document.CompanyFrom", RecordKind::Company},
        {"Document.CompanyTo", RecordKind::Company},
        {"Document.PersonFrom", RecordKind::Person},
        {"Document.PersonTo", RecordKind::Person},
        {"Document.ProjectKey", RecordKind::Project},
        {"Document.TaskKey", RecordKind::Task},
        {"Document.ParentD", RecordKind::Document},
        {"users.PersonKey", RecordKind::Person},
        {"Calendar.Initiator", RecordKind::Person},
        {"PersonJob.PersonKey", RecordKind::Person},
        {"PersonJob.TaskKey", RecordKind::Task},
        {"PersonJob.Company", RecordKind::Company},
        {"MaterialAction.MaterialKey", RecordKind::Material},
        {"MaterialAction.TaskKey", RecordKind::Task},
        {"MaterialAction.Company", RecordKind::Company},
        {"MaterialAction.DocumentKey", RecordKind::Document},
        {"MonAccountAction.AccountKey", RecordKind::Account},
        {"MonAccountAction.TaskKey", RecordKind::Task},
        {"MonAccountAction.DocumentKey", RecordKind::Document},
        {"MonAccountAction.Person", RecordKind::Person},
        {"MonAccountAction.Company", RecordKind::Company},
        {"DocumentAssign.DocumentKey", RecordKind::Document},
        {"DocumentAssign.PersonKey", RecordKind::Person},
        {"DocumentFiles.DocumentKey", RecordKind::Document},
        {"Marketing.PersonKey", RecordKind::Person},
        {"Marketing.DocumentKey", RecordKind::Document},
        {"CalParticipant.PersonKey", RecordKind::Person},
    };
    return map;
}

// Whole-number columns that hold no key of a record a list deletes, or
// whose rows may outlive the record they name, and why.
const QHash<QString, const char *> &notDeletedReferences()
{
    // A key is either a bare column name, which covers that column in every table (Status,
    // Priority), or "Table.Column" for one table only. The test never reads the texts; they record
    // why each column is left out.
    static const QHash<QString, const char *> map = {
        {"Categories", "a group: groups are deleted in the group tree"},
        {"cType", "a type: types are deleted in the group tree"},
        {"UserRecord", "a user: users are never deleted"},
        {"Priority", "a lookup row"},
        {"Status", "a lookup row"},
        {"Document.Replied", "a lookup row"},
        {"Document.TypeMatOp", "a kind of material movement"},
        {"Document.TypeMonOp", "a kind of money movement"},
        {"Predecessor.PredType", "a lookup row"},
        {"Predecessor.TaskKey", "deleted with the task"},
        {"Predecessor.PredTask", "deleted with the task"},
        {"CalParticipant.CalendarKey", "events are deleted in the calendar, with their participants"},
        {"Person.CompanyKey", "a company's persons outlive it and show no company"},
        {"Material.Vendor", "a vendor's materials outlive it and show no vendor"},
        {"Calendar.RemUnit", "a number"},
        {"Project.Percent", "a number"},
        {"Task.Duration", "a number"},
        {"Task.UnitDuration", "a number"},
        {"Task.LabourHours", "a number"},
        {"Task.restDay", "a number"},
        {"Task.PercentComplete", "a number"},
    };
    return map;
}

// True when the column is placed here under either spelling: Task.Status matches the bare key
// "Status", while Task.Duration matches only its full name.
bool explained(const QString &table, const QString &column)
{
    return notDeletedReferences().contains(column) || notDeletedReferences().contains(table + u'.' + column);
}

} // namespace

class TestDeleteReferences : public EngineTestCase
{
    Q_OBJECT

public:
    // Takes the engine name by value and moves it into EngineTestCase.
    explicit TestDeleteReferences(QString engine) : EngineTestCase(std::move(engine)) {}

private slots:
    void initTestCase() { ENGINE_TEST_OPEN("delete_refs"); }
    void cleanupTestCase() { closeDatabase(); }
    // Runs before each case and each data row, emptying every main table. Every row of
    // everyReferenceBlocks reuses keys 5 and 50, so a leftover row would block the next record or
    // clash on its key.
    void init()
    {
        for (const QString &table : Schema::mainTableNames())
            exec(QStringLiteral("delete from ") + table);
    }

    // Fails when a whole-number column of the schema is in neither table or in both, and then when
    // references() names a column the schema lacks.
    void everyWholeNumberColumnIsPlaced()
    {
        QStringList unplaced;
        for (const QString &table : Schema::mainTableNames()) {
            for (const QString &column : Schema::tableColumns(table)) {
                // Only Integer columns are examined as possible keys of other records, and each
                // table's own key column is skipped, compared without regard to case.
                if (column.compare(Schema::keyColumn(table), Qt::CaseInsensitive) == 0
                    || Schema::columnType(table, column) != FieldType::Integer)
                    continue;
                const QString name = table + u'.' + column;
                // The two sides are equal exactly when the column is in both tables or in neither.
                // Example: a new column Task.Owner, in neither, gives false == false and is
                // reported; Task.Manager gives true against false and passes.
                if (references().contains(name) == explained(table, column))
                    unplaced << name;
            }
        }
        // All misplaced columns are gathered first, so one failure lists them together, joined by
        // commas.
        QVERIFY2(unplaced.isEmpty(), qPrintable(unplaced.join(QStringLiteral(", "))));
        // And nothing in the tables that the schema no longer has.
        for (const QString &name : references().keys())
            QVERIFY2(Schema::tableColumns(name.section(u'.', 0, 0)).contains(name.section(u'.', 1), Qt::CaseInsensitive),
                     qPrintable(name));
    }

    void everyReferenceBlocks_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("kind");
        // QHash keys come in no fixed order; sorting gives the data rows, and their names, the
        // same order on every run.
        QStringList names = references().keys();
        names.sort();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name.section(u'.', 0, 0) << name.section(u'.', 1)
                                            << int(references().value(name));
    }
    void everyReferenceBlocks()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, kind);
        // recordKindInfo gives the table and the name column of the kind that the tested column
        // points at.
        const RecordKindInfo &info = recordKindInfo(RecordKind(kind));
        // The target record always has key 5. For a self-reference such as Company.Parent, this is
        // the same table as the row inserted next.
        exec(QStringLiteral("insert into %1 (PKey, %2) values (5, 'Kept')").arg(info.table, info.nameColumn));
        // The referencing row, key 50, sets only the tested column, to 5; every other column is
        // left to its default.
        exec(QStringLiteral("insert into %1 (PKey, %2) values (50, 5)").arg(table, column));
        RecordDeleter deleter(*m_gateway);
        const RecordDeleter::Outcome out = deleter.deleteRecord(RecordKind(kind), 5);
        // Only the shared prefix of the message is checked, since the rest differs per column; the
        // record must still be in its table.
        QCOMPARE(out.result, RecordDeleter::Result::Blocked);
        QVERIFY(out.message.startsWith(QStringLiteral("You can't delete.")));
        QCOMPARE(count(QStringLiteral("%1 where PKey=5").arg(info.table)), 1);
        // Once nothing points at it, it goes.
        exec(QStringLiteral("delete from %1 where PKey=50").arg(table));
        // The same deleter, with the one blocking row removed, now deletes key 5, which shows that
        // row alone was blocking it.
        QCOMPARE(deleter.deleteRecord(RecordKind(kind), 5).result, RecordDeleter::Result::Deleted);
    }

    // The message names the record and counts the rows in its way.
    void messagesNameTheRecord_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Each case sets up key 5 of the kind and the rows that point at it. The count in the
        // message follows the rows: two documents give "2 documents", one gives "a document",
        // three children give "3 companies".
        QTest::newRow("sender of documents")
            << "insert into Person (PKey, FirstName, LastName, Fullname) values (5, 'Dora', 'Dee', 'Dora')"
            << "insert into Document (PKey, DocumentName, PersonFrom) values (1, 'Offer', 5);"
               "insert into Document (PKey, DocumentName, PersonFrom) values (2, 'Invoice', 5)"
            << int(RecordKind::Person) << "You can't delete. Dora sent 2 documents";
        // Without Fullname the name is expected to be built from FirstName and LastName, "Olga
        // Ost"; the next row sets only Fullname and expects the same text.
        QTest::newRow("no full name")
            << "insert into Person (PKey, FirstName, LastName) values (5, 'Olga', 'Ost')"
            << "insert into Task (PKey, TskName, Manager) values (1, 'S1', 5)" << int(RecordKind::Person)
            << "You can't delete. Olga Ost manages a task";
        QTest::newRow("participant")
            << "insert into Person (PKey, Fullname) values (5, 'Olga Ost')"
            << "insert into CalParticipant (PKey, CalendarKey, PersonKey) values (1, 3, 5)" << int(RecordKind::Person)
            << "You can't delete. Olga Ost takes part in an event";
        QTest::newRow("order sender")
            << "insert into Company (PKey, CompanyName) values (5, 'Web Shop')"
            << "insert into Document (PKey, DocumentName, CompanyFrom) values (1, 'Order 4711', 5)"
            << int(RecordKind::Company) << "You can't delete. Web Shop sent a document";
        QTest::newRow("parent company")
            << "insert into Company (PKey, CompanyName) values (5, 'Acme')"
            << "insert into Company (PKey, CompanyName, Parent) values (1, 'A', 5);"
               "insert into Company (PKey, CompanyName, Parent) values (2, 'B', 5);"
               "insert into Company (PKey, CompanyName, Parent) values (3, 'C', 5)"
            << int(RecordKind::Company) << "You can't delete. Acme is the parent of 3 companies";
    }
    void messagesNameTheRecord()
    {
        QFETCH(QString, record);
        QFETCH(QString, rows);
        QFETCH(int, kind);
        QFETCH(QString, message);
        exec(record);
        // Each statement in a data row's rows string ends with a semicolon, so splitting turns two
        // inserts into two strings; record is run whole.
        for (const QString &sql : rows.split(u';'))
            exec(sql);
        QString why;
        // Asks DeleteRules directly, without deleting anything: it returns true when key 5 is
        // blocked and writes the full message into why.
        QVERIFY(DeleteRules::firstBlock(*m_gateway, RecordKind(kind), 5, &why));
        QCOMPARE(why, message);
    }
};

// main hands the class to runOnEveryEngine along with the command-line arguments and returns its
// result.
int main(int argc, char **argv) { return runOnEveryEngine<TestDeleteReferences>(argc, argv); }
#include "tst_DeleteReferences.moc"
