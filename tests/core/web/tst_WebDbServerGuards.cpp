// The web database server's guards that need no socket: who makes room
// when connections run out, and how a known workstation's logons are
// judged apart from guesses elsewhere.
#include "server/ConnectionRegistry.h"
#include "server/LoginThrottle.h"

#include <QTest>

using namespace tess;

class TestWebDbServerGuards : public QObject
{
    Q_OBJECT

private slots:
    void anonymousConnectionsMakeRoomOldestFirst()
    {
        ConnectionRegistry r(5, 2);
        QStringList closed;
        auto admit = [&](const char *address, const QString &name) {
            return r.admit(address, [&closed, name] { closed << name; });
        };
        const quint64 a1 = admit("10.0.0.1", "a1");
        const quint64 a2 = admit("10.0.0.1", "a2");
        // A third from the same address pushes out its own oldest, but not
        // one whose request is being answered.
        r.setBusy(a1, true);
        r.setBusy(a2, true);
        QCOMPARE(admit("10.0.0.1", "refused"), quint64(0));
        r.setBusy(a1, false);
        r.setBusy(a2, false);
        QVERIFY(admit("10.0.0.1", "a3"));
        QCOMPARE(closed, QStringList{"a1"});
        QCOMPARE(r.anonymousFrom("10.0.0.1"), 2);
        r.remove(a1); // already gone: nothing happens
        // A logged-on user's connection is never pushed out.
        const quint64 office = admit("10.0.0.2", "office");
        r.markSession(office, 1);
        admit("10.0.0.3", "b1");
        QCOMPARE(r.count(), 4);
        // Full: the oldest anonymous of any address makes room.
        QVERIFY(admit("10.0.0.4", "c1"));
        QVERIFY(admit("10.0.0.5", "d1"));
        QCOMPARE(closed, (QStringList{"a1", "a2"}));
        QCOMPARE(r.count(), 5);
        // Nothing anonymous left to close: the new one is refused.
        ConnectionRegistry sessions(1, 1);
        const quint64 only = sessions.admit("10.0.0.1", [] {});
        sessions.markSession(only, 1);
        QCOMPARE(sessions.admit("10.0.0.9", [] {}), quint64(0));
    }

    void knownWorkstationIsJudgedByItsOwnFailures()
    {
        qint64 now = 1'000'000;
        LoginThrottle t(1000, [&now] { return now; });
        const QString device = t.succeeded("admin");
        QVERIFY(!device.isEmpty());
        QVERIFY(t.trusted("ADMIN", device));
        QVERIFY(!t.trusted("clerk", device)); // a token is for its name only
        for (int i = 0; i < 8; ++i)
            t.failed("admin", QStringLiteral("10.9.0.%1").arg(i));
        QCOMPARE(t.waitMs("admin", "10.0.0.1"), 8000);      // a new workstation waits
        QCOMPARE(t.waitMs("admin", "10.9.0.1", device), 0);  // the known one does not, from anywhere
        QCOMPARE(t.succeeded("admin", device), device);      // and keeps its token
        // Its own mistakes count for it alone; a token that keeps failing is
        // withdrawn.
        t.failed("admin", "10.0.0.1", device);
        QCOMPARE(t.waitMs("admin", "10.0.0.1", device), 250);
        for (int i = 1; i < LoginThrottle::kDeviceFailuresAllowed; ++i) {
            now += 10000;
            t.failed("admin", "10.0.0.1", device);
        }
        QVERIFY(!t.trusted("admin", device));
        QVERIFY(t.succeeded("admin", device) != device);
    }
};

QTEST_GUILESS_MAIN(TestWebDbServerGuards)
#include "tst_WebDbServerGuards.moc"
