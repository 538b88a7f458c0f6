// TemporaryStamp: range, formula, uniqueness; the stamp query table.
#include "core/data/InsertProtocol.h"
#include "core/data/RecordStamp.h"

#include <QSet>
#include <QTest>

using namespace tess;

// Checks the temporary-stamp range and fold, the stamp formula with worked values, stamp
// uniqueness, and the stamp query texts built by InsertProtocol.
class tst_RecordStamp : public QObject
{
    Q_OBJECT

private slots:
    void rangeAndFold()
    {
        QCOMPARE(RecordStamp::Lowest, -2147483647);
        QCOMPARE(RecordStamp::Highest, -1000000);
        // Values inside the range stay as they are.
        QCOMPARE(RecordStamp::fold(-5000000), -5000000);
        // Both bounds are inside the range, so fold leaves them as they are.
        QCOMPARE(RecordStamp::fold(RecordStamp::Lowest), RecordStamp::Lowest);
        QCOMPARE(RecordStamp::fold(RecordStamp::Highest), RecordStamp::Highest);
        // Everything else lands inside, never on a key, 0, 1 or a letter code.
        for (qint64 raw : {qint64(0), qint64(1), qint64(65), qint64(90), qint64(12345), qint64(-999999),
                           qint64(2147483647), qint64(-2147483648LL), qint64(4294967295LL), qint64(-1)}) {
            // Each raw value listed lands inside the range: positive values, values just above
            // Highest, the 32-bit extremes and the largest unsigned 32-bit value.
            const qint32 s = RecordStamp::fold(raw);
            QVERIFY2(RecordStamp::isTemporaryStamp(s), qPrintable(QString::number(raw)));
            QVERIFY(s <= -1000000);
        }
        // Neighbours stay neighbours (folding keeps the sums' spread).
        QCOMPARE(RecordStamp::fold(100) - RecordStamp::fold(99), 1);
        QVERIFY(!RecordStamp::isTemporaryStamp(0));
        QVERIFY(!RecordStamp::isTemporaryStamp(1));
        QVERIFY(!RecordStamp::isTemporaryStamp(-999999));
    }

    void formula()
    {
        const quint32 machine = 0xFFF00000u; // -1048576 as a signed value: inside the range
        // serial + R * 3600 * hour + 60 * minute + second, rounded half to even
        QCOMPARE(RecordStamp::temporaryStamp(machine, QTime(0, 0, 0), 0.5), -1048576);
        // Worked example: with R = 0 the hour term vanishes, leaving 60 * 3 + 4 = 184 added to the
        // serial.
        QCOMPARE(RecordStamp::temporaryStamp(machine, QTime(2, 3, 4), 0.0), -1048576 + 184);
        // 0.25 * 3600 * 2 = 1800; there are no minutes or seconds.
        QCOMPARE(RecordStamp::temporaryStamp(machine, QTime(2, 0, 0), 0.25), -1048576 + 1800);
        // 0x80000010 as a signed value is -2147483632. 0.999 * 3600 * 23 = 82717.2, which rounds
        // to 82717; 60 * 59 = 3540; plus 59 seconds.
        QCOMPARE(RecordStamp::temporaryStamp(0x80000010u, QTime(23, 59, 59), 0.999), -2147483632 + 82717 + 3540 + 59);
        // Past the top of the range the sum wraps to the bottom.
        QCOMPARE(RecordStamp::temporaryStamp(machine, QTime(23, 59, 59), 0.999),
                 RecordStamp::Lowest + (-1048576 + 82717 + 3540 + 59 - RecordStamp::Highest - 1));
        // A positive serial is folded into the range.
        const qint32 s = RecordStamp::temporaryStamp(12345u, QTime(10, 0, 0), 0.3);
        // The same sum as the wrap case is -1048576 + 86316 = -962260, which is 37740 above
        // Highest. The expected stamp is therefore Lowest + 37739. A positive serial must likewise
        // end up inside the range.
        QVERIFY(RecordStamp::isTemporaryStamp(s));
    }

    void machineNumberIsStable()
    {
        // machineNumber gives the same value on each call within one process.
        QCOMPARE(RecordStamp::machineNumber(), RecordStamp::machineNumber());
    }

    void stampsAreDistinctInOneProcess()
    {
        QSet<qint32> seen;
        for (int i = 0; i < 5000; ++i) {
            // 5000 stamps from the no-argument overload, taken within one run, must all be in
            // range and must all differ.
            const qint32 s = RecordStamp::temporaryStamp();
            QVERIFY(RecordStamp::isTemporaryStamp(s));
            QVERIFY(!seen.contains(s));
            seen.insert(s);
        }
    }

    void stampQueries()
    {
        // The table name is lowercased (Project becomes project) and each query ends at
        // "UserRecord=", ready for the caller to append a stamp. The key query selects TimeRecord
        // only for tables where hasTimeRecord holds, which excludes company and person.
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("users")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from users where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("Project")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from project where UserRecord="));
        QCOMPARE(InsertProtocol::stampRowQuery(QStringLiteral("project")),
                 QStringLiteral("select * from project where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("task")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from task where UserRecord="));
        QCOMPARE(InsertProtocol::stampRowQuery(QStringLiteral("task")), QStringLiteral("select * from task where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("material")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from material where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("monaccount")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from monaccount where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("document")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from document where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("calendar")),
                 QStringLiteral("select pkey,UserRecord,TimeRecord from calendar where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("company")),
                 QStringLiteral("select pkey,UserRecord from company where UserRecord="));
        QCOMPARE(InsertProtocol::stampRowQuery(QStringLiteral("company")),
                 QStringLiteral("select * from company where UserRecord="));
        QCOMPARE(InsertProtocol::stampKeyQuery(QStringLiteral("person")),
                 QStringLiteral("select pkey,UserRecord from person where UserRecord="));
        // person has a key query but no row query, and PersonJob is not a stamp table at all. Nine
        // tables are listed in total.
        QVERIFY(InsertProtocol::stampRowQuery(QStringLiteral("person")).isEmpty());
        QVERIFY(InsertProtocol::stampKeyQuery(QStringLiteral("PersonJob")).isEmpty());
        QCOMPARE(InsertProtocol::stampTables().size(), 9);
        QVERIFY(!InsertProtocol::hasTimeRecord(QStringLiteral("Person")));
        QVERIFY(!InsertProtocol::hasTimeRecord(QStringLiteral("company")));
        QVERIFY(InsertProtocol::hasTimeRecord(QStringLiteral("task")));
        // groupStampQuery keeps the table name's case and filters on Code instead of UserRecord.
        QCOMPARE(InsertProtocol::groupStampQuery(QStringLiteral("TaskGroup")),
                 QStringLiteral("select * from TaskGroup where Code="));
    }
};

QTEST_GUILESS_MAIN(tst_RecordStamp)
#include "tst_RecordStamp.moc"
