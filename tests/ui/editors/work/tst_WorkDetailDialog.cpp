// The detail dialog of work and material rows: what it shows from its
// owner's pending sets, what OK writes back there and hands to the host,
// and that Cancel changes nothing.

#include "../../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "core/editors/work/PendingWorkRows.h"
#include "ui/editors/work/WorkDetailDialog.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QTest>
#include <QTimer>
#include <QApplication>

using namespace tess;

class tst_WorkDetailDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;

    WorkDetailDialog::Request request(WorkRowKind kind)
    {
        WorkDetailDialog::Request r;
        r.kind = kind;
        r.caption = QStringLiteral("Actual material for Brick");
        r.task = 1;
        r.other = 1;
        r.start = QDateTime(QDate(2024, 6, 3), QTime(8, 0));
        r.end = QDateTime(QDate(2024, 6, 5), QTime(8, 0));
        r.previousCost = 9;
        return r;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        Prompter::install(std::make_shared<ScriptedPrompter>());
        m_db->exec("insert into Task (PKey, TskName) values (1, 'Wall')");
        m_db->exec("insert into Material (PKey, MaterialName, Cost) values (1, 'Brick', 0.75)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, HourlyRate) values (1, 'Ann', 'Lee', 20)");
        m_db->exec("insert into MaterialAction (MaterialKey, TaskKey, Company, DocumentKey, DateAct, Quantity, Price, "
                   "EstQuantity, EstPrice) values (1, 1, 0, 0, '2024-06-01 00:00:00', -5, 2, 0, 0)");
    }
    void cleanup()
    {
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    // Material used shows positive, with the entry row dated from the task.
    void materialShownPositive()
    {
        PendingWorkRows pending;
        WorkDetailDialog d(pending, *m_db->m_gateway);
        QVERIFY(d.load(request(WorkRowKind::MaterialActual)));
        d.show();
        QCOMPARE(d.objectName(), QStringLiteral("frmActual"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Actual material for Brick"));
        EditGrid *g = d.grid();
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("Date"));
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("5"));
        QCOMPARE(g->TextMatrix(2, 1), cellDateText(QDate(2024, 6, 3)));
        QVERIFY(g->TextMatrix(2, 2).isEmpty());
        VERIFY_ACCESSIBLE(&d);
    }

    // OK: two periods 10 h at 20 and 30 h at 40 hand back 40 h at 35.00 and
    // become the pair's pending rows; nothing is stored yet.
    void okWritesPendingRows()
    {
        PendingWorkRows pending;
        WorkDetailDialog d(pending, *m_db->m_gateway);
        QVERIFY(d.load(request(WorkRowKind::JobActual)));
        d.show();
        EditGrid *g = d.grid();
        QCOMPARE(g->TextMatrix(0, 3), QStringLiteral("Worked time,h"));
        g->setTextMatrix(1, 3, "10");
        g->setTextMatrix(1, 4, "20");
        g->setRows(3);
        g->setTextMatrix(2, 1, cellDateText(QDate(2024, 6, 8)));
        g->setTextMatrix(2, 2, cellDateText(QDate(2024, 6, 6)));
        g->setTextMatrix(2, 3, "30");
        g->setTextMatrix(2, 4, "40");
        d.accept();
        QVERIFY(d.result().ok);
        QCOMPARE(d.result().quantity, 40.0);
        QCOMPARE(d.result().cost, 35.0);
        const WorkRows rows = pending.set(WorkRowKind::JobActual).rows(1, 1);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].from.date(), QDate(2024, 6, 6)); // typed backwards, turned round
        QCOMPARE(m_db->scalar("select count(*) from PersonJob").toInt(), 0);
        QCOMPARE(readSetting("StaffActual", "MWidth").isEmpty(), false);
    }

    // The window opens wide enough for every column, the rates at the
    // right end included, even where a narrow width was remembered.
    void everyColumnShowsWhenTheWindowOpens()
    {
        writeSetting("StaffActual", "MWidth", "4500");
        PendingWorkRows pending;
        int needed = 0;
        int width = 0;
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<WorkDetailDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            for (int c = 0; c < d->grid()->Cols(); ++c)
                needed += qMax(0, d->grid()->ColWidth(c)) * d->logicalDpiX() / 1440;
            width = d->width();
            d->reject();
        });
        WorkDetailDialog::open(pending, *m_db->m_gateway, request(WorkRowKind::JobActual), nullptr, QPoint());
        QVERIFY(needed > 0);
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    // Hours (or a rate) typed as letters are refused by name, in the
    // actual and the estimate job windows alike; nothing reaches the
    // pending rows and the dialog stays open for the correction.
    void lettersAsNumbersRefused_data()
    {
        QTest::addColumn<WorkRowKind>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("actual hours") << WorkRowKind::JobActual << 3
                                      << "Worked time,h in row 1 is not a number: \"abc\"";
        QTest::newRow("estimate hours") << WorkRowKind::JobEstimate << 3
                                        << "Est. time,h in row 1 is not a number: \"abc\"";
        QTest::newRow("rate") << WorkRowKind::JobEstimate << 4 << "Hourly rate in row 1 is not a number: \"abc\"";
    }
    void lettersAsNumbersRefused()
    {
        QFETCH(WorkRowKind, kind);
        QFETCH(int, column);
        auto prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(prompter);
        PendingWorkRows pending;
        WorkDetailDialog d(pending, *m_db->m_gateway);
        QVERIFY(d.load(request(kind)));
        d.show();
        d.grid()->setTextMatrix(1, 3, "8");
        d.grid()->setTextMatrix(1, 4, "20");
        d.grid()->setTextMatrix(1, column, "abc");
        d.accept();
        QVERIFY(!d.result().ok);
        QVERIFY(d.isVisible());
        QTEST(prompter->texts().value(0), "message");
        QVERIFY(pending.set(kind).rows(1, 1).isEmpty());
    }

    void cancelChangesNothing()
    {
        PendingWorkRows pending;
        WorkDetailDialog d(pending, *m_db->m_gateway);
        QVERIFY(d.load(request(WorkRowKind::MaterialActual)));
        d.grid()->setTextMatrix(1, 2, "7");
        d.reject();
        QVERIFY(!d.result().ok);
        QCOMPARE(pending.set(WorkRowKind::MaterialActual).rows(1, 1).at(0).quantity, 5.0);
    }

    // The size an older window wrote under "Actual<mode>" is read when
    // "<mode>Actual" holds none.
    void sizeSections()
    {
        QCOMPARE(WorkDetailDialog::sizeSection(WorkRowKind::JobActual), QStringLiteral("StaffActual"));
        QCOMPARE(WorkDetailDialog::fallbackSizeSection(WorkRowKind::MaterialEstimate),
                 QStringLiteral("ActualMaterialEst"));
    }
};

QTEST_MAIN(tst_WorkDetailDialog)
#include "tst_WorkDetailDialog.moc"
