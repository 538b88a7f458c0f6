// The users row as the users editor reads, checks and saves it, on both
// engines.

#include "core/editors/user/UserStore.h"

#include "core/app/passwords/PasswordHash.h"

#include "../../../support/EngineTestCase.h"

#include <QTest>

using namespace tess;

// Each test reads and writes the users table through the gateway that EngineTestCase opens for the
// engine named in the constructor.
class TestUserStore : public EngineTestCase
{
    Q_OBJECT

public:
    explicit TestUserStore(QString engine) : EngineTestCase(std::move(engine)) {}

private slots:
    void initTestCase() { ENGINE_TEST_OPEN("userstore"); }
    void cleanupTestCase() { closeDatabase(); }
    // Qt runs init before every test function; it leaves person 6 and two users, with 101
    // ("admin", Status 0) as the only Status-0 row and 102 ("ann", Status 1, TaskEdit 1).
    void init()
    {
        for (const char *t : {"users", "Person"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec("insert into Person (PKey, FirstName, LastName, Fullname) values (6, 'Ann', 'Cole', 'Dr. Ann Cole')");
        exec("insert into users (PKey, UserName, UPassword, PersonKey, Status, TaskEdit) values (101, 'admin', 'x', 6, 0, 0)");
        exec("insert into users (PKey, UserName, UPassword, PersonKey, Status, TaskEdit) values (102, 'ann', 'x', 6, 1, 1)");
    }

    void loadReadsTheRowOrStartsWithThePresets_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("taskEdit");
        QTest::addColumn<bool>("storedPassword");
        // A stored row ignores the presets: category comes back 0, not the 5 given to load.
        QTest::newRow("stored") << qint64(102) << "ann" << 1 << 0 << true << true;
        // A new user is an ordinary user (1) with no rights, never an administrator.
        QTest::newRow("new") << qint64(0) << "" << 1 << 5 << false << false;
        // A key with no row loads like a new user and still reports ok, rather than failing.
        QTest::newRow("missing key") << qint64(9) << "" << 1 << 5 << false << false;
    }
    void loadReadsTheRowOrStartsWithThePresets()
    {
        QFETCH(qint64, key);
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(int, category);
        QFETCH(bool, taskEdit);
        QFETCH(bool, storedPassword);
        UserStore store;
        UserRecord r;
        // The presets {5, 0} are passed to load here; in the new and missing rows, category comes
        // back as 5.
        QVERIFY(store.load(*m_gateway, key, {5, 0}, &r).ok);
        QCOMPARE(r.name, name);
        QCOMPARE(r.status, status);
        QCOMPARE(r.category, category);
        QCOMPARE(r.rights.value("TaskEdit"), taskEdit);
        QCOMPARE(store.hasStoredPassword(), storedPassword);
        // The typed password field is never filled from the database; hasStoredPassword alone
        // tells whether one exists.
        QVERIFY(r.password.isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<qint64>("person");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        using F = UserStore::Refusal::Field;
        // A name of only a blank counts as no name.
        QTest::newRow("blank name") << qint64(0) << " " << "pw" << qint64(6) << 1 << "You should enter User Name"
                                    << int(F::UserName);
        // For a new user (key 0), a name already held by user 102 is refused.
        QTest::newRow("name in use") << qint64(0) << "ann" << "pw" << qint64(6) << 1
                                     << "This User Name in use.Change it" << int(F::UserName);
        QTest::newRow("no password") << qint64(0) << "bo" << " " << qint64(6) << 1 << "You should enter password"
                                     << int(F::Password);
        // An empty password passes for user 102 because a password is already stored, so no
        // refusal is returned and nothing is saved.
        QTest::newRow("stored password kept") << qint64(102) << "ann" << "" << qint64(6) << 1 << QString() << int(F::None);
        QTest::newRow("no person") << qint64(0) << "bo" << "pw" << qint64(0) << 1 << "You should select person name"
                                   << int(F::Person);
        // Moving 101, the only Status-0 row, to status 1 is refused.
        QTest::newRow("last administrator") << qint64(101) << "admin" << "" << qint64(6) << 1
                                            << "The last administrator cannot be made a user" << int(F::Status);
        // Status -1 is treated as a plain user, so it meets the same refusal.
        QTest::newRow("no status is a user") << qint64(101) << "admin" << "" << qint64(6) << -1
                                             << "The last administrator cannot be made a user" << int(F::Status);
    }
    void refusals()
    {
        QFETCH(qint64, key);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(qint64, person);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, field);
        UserStore store;
        UserRecord r;
        // Empty presets are enough here, since each field the check reads is set below.
        QVERIFY(store.load(*m_gateway, key, {}, &r).ok);
        r.name = name;
        r.password = password;
        r.person = person;
        r.status = status;
        DataStatus st;
        // refusal only checks; st reports whether the checking queries themselves ran.
        const UserStore::Refusal refused = store.refusal(*m_gateway, r, &st);
        QVERIFY(st.ok);
        QCOMPARE(refused.message, message);
        QCOMPARE(int(refused.field), field);
        // No refusal means there is nothing to save-check; the kept-password row ends here.
        if (message.isEmpty())
            return;
        // save refuses with the same message and writes nothing: the users table still holds two
        // rows and 101 keeps Status 0.
        const DataStatus saved = store.save(*m_gateway, &r, 1);
        QVERIFY(!saved.ok);
        QCOMPARE(saved.text(), message);
        QCOMPARE(scalar("select count(*) from users").toInt(), 2);
        QCOMPARE(scalar("select Status from users where PKey=101").toInt(), 0);
    }

    void newUserIsStoredWithAHashAndTheRights()
    {
        UserStore store;
        UserRecord r;
        QVERIFY(store.load(*m_gateway, 0, {}, &r).ok);
        r.status = -1; // none chosen
        r.name = "bo";
        r.password = "secret";
        r.person = 6;
        r.rights.insert("TaskEdit", true);
        const DataStatus st = store.save(*m_gateway, &r, 1);
        QVERIFY2(st.ok, qPrintable(st.text()));
        // A new user gets a positive key on its first save.
        QVERIFY(r.key > 0);
        QCOMPARE(r.status, 1); // none chosen: a User
        // After saving, the typed password is cleared from the record; the stored value is a hash
        // that only PasswordHash::verify can check.
        QVERIFY(r.password.isEmpty());
        QVERIFY(store.hasStoredPassword());
        const QString key = QString::number(r.key);
        QVERIFY(PasswordHash::verify("secret", scalar("select UPassword from users where PKey=" + key).toString()));
        QCOMPARE(scalar("select TaskEdit from users where PKey=" + key).toInt(), 1);
        // A right missing from r.rights is stored as 0.
        QCOMPARE(scalar("select TaskNew from users where PKey=" + key).toInt(), 0);
        // The user passed to save, here 1, is written to the UserRecord column.
        QCOMPARE(scalar("select UserRecord from users where PKey=" + key).toInt(), 1);
        // Saved again without a typed password: the hash stays.
        const QString hash = scalar("select UPassword from users where PKey=" + key).toString();
        r.rights.insert("TaskNew", true);
        QVERIFY(store.save(*m_gateway, &r, 1).ok);
        QCOMPARE(scalar("select UPassword from users where PKey=" + key).toString(), hash);
        // The second save updated the same row instead of adding one: two fixture users plus this
        // one make three.
        QCOMPARE(scalar("select count(*) from users").toInt(), 3);
    }

    void personNameWithOrWithoutFullname()
    {
        DataStatus st;
        // With true the Fullname column is returned; with false, first and last names are joined
        // by a space.
        QCOMPARE(UserStore::personName(*m_gateway, 6, true, &st), "Dr. Ann Cole");
        QCOMPARE(UserStore::personName(*m_gateway, 6, false, &st), "Ann Cole");
        QVERIFY(st.ok);
    }
};

// runOnEveryEngine runs this class once for each engine, as the tests above expect.
int main(int argc, char **argv) { return runOnEveryEngine<TestUserStore>(argc, argv); }
#include "tst_UserStore.moc"
