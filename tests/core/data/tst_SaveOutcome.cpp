// What the user is told after a save.
#include "core/data/SaveOutcome.h"

#include <QTest>

using namespace tess;

class tst_SaveOutcome : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a save status (success flag, error number, whether it was already reported)
    // and the expected kind and start of the message. An empty messageStart means no message at
    // all.
    void outcomes_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("saved") << true << 0 << false << int(SaveOutcome::Kind::Saved) << QString();
        // A conflict's message is in plain words, so its expected start shares nothing with the
        // driver text that every failure row passes in.
        QTest::newRow("conflict") << false << DataErrorCode::UpdateConflict << false
                                  << int(SaveOutcome::Kind::Conflict)
                                  << QStringLiteral("Another user changed this record after you opened it");
        // Other numbered failures put the number first: number 19 with the driver text gives
        // "Error 19: CHECK constraint failed".
        QTest::newRow("other failure") << false << 19 << false << int(SaveOutcome::Kind::Failed)
                                       << QStringLiteral("Error 19: CHECK constraint failed");
        // The program's own refusals (number 0) read as plain sentences.
        QTest::newRow("own refusal") << false << 0 << false << int(SaveOutcome::Kind::Failed)
                                     << QStringLiteral("CHECK constraint failed");
        // Our own marks of a failed connection are no news to the user.
        QTest::newRow("cannot connect") << false << DataErrorCode::ConnectionFailed << false
                                        << int(SaveOutcome::Kind::Failed) << QStringLiteral("CHECK constraint failed");
        // A lost server keeps the driver text and adds a note that the edits are still on screen.
        QTest::newRow("server gone") << false << DataErrorCode::ServerGone << false << int(SaveOutcome::Kind::Failed)
                                     << QStringLiteral("CHECK constraint failed; your changes are still on screen.");
        // The reported flag wins over the error number: the same connection failure that otherwise
        // shows its text yields AlreadyReported with no message.
        QTest::newRow("already shown") << false << DataErrorCode::ConnectionFailed << true
                                       << int(SaveOutcome::Kind::AlreadyReported) << QString();
    }

    void outcomes()
    {
        QFETCH(bool, ok);
        QFETCH(int, number);
        QFETCH(bool, reported);
        QFETCH(int, kind);
        QFETCH(QString, messageStart);
        DataStatus st = ok ? DataStatus::success()
                           : DataStatus::failure(number, QStringLiteral("CHECK constraint failed"));
        // reported is set after the status is built, so it overrides whatever success() or
        // failure() left in it.
        st.reported = reported;
        const SaveOutcome o = SaveOutcome::of(st);
        QCOMPARE(int(o.kind), kind);
        QVERIFY2(o.message.startsWith(messageStart), qPrintable(o.message));
        // Saved and AlreadyReported outcomes carry an empty message, and mustBeShown holds exactly
        // when a message exists.
        QCOMPARE(o.message.isEmpty(), messageStart.isEmpty());
        QCOMPARE(o.mustBeShown(), !messageStart.isEmpty());
        QCOMPARE(o.isConflict(), number == DataErrorCode::UpdateConflict);
        if (o.isConflict()) {
            // Plain words only: no driver number or text.
            QVERIFY(!o.message.contains(QString::number(DataErrorCode::UpdateConflict)));
            QVERIFY(!o.message.contains(QStringLiteral("CHECK")));
            QVERIFY(o.message.contains(QStringLiteral("still on screen")));
            // The reload question repeats the conflict message and then asks about reloading;
            // every other kind leaves it empty.
            QVERIFY(o.reloadQuestion.startsWith(o.message));
            QVERIFY(o.reloadQuestion.contains(QStringLiteral("Reload")));
        } else {
            QVERIFY(o.reloadQuestion.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(tst_SaveOutcome)
#include "tst_SaveOutcome.moc"
