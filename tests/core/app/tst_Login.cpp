/*
 * Tests Session logon, logout and rights loading through LocalLoginBackend over FakeUserDirectory,
 * and once over SqlUserDirectory on a real SQLite file. init() runs before each test and resets
 * AppState, giving it a new backend around a new fake directory. So no user, right or stored
 * password carries over between tests. Each test adds accounts to m_dir, calls Session, then
 * checks the outcome, AppState's user and rights, and the fake's stored passwords and store count.
 */
#include "FakeUserDirectory.h"

#include "core/app/AppState.h"
#include "core/app/login/LocalLoginBackend.h"
#include "core/app/passwords/PasswordHash.h"
#include "core/app/Session.h"
#include "core/app/login/SqlUserDirectory.h"
#include "core/records/RecordKind.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace tess;
using Outcome = LogonResult::Outcome;

class tst_Login : public QObject
{
    Q_OBJECT
private slots:
    // Qt calls this before every test function and before every data row of logonCases.
    void init();
    void logonCases_data();
    void logonCases();
    void legacyPlainPasswordIsRehashedOnce();
    void firstPasswordForAnAccountWithoutOne();
    void databaseErrorIsReported();
    void loadRights();
    void unknownKeyClearsRights();
    void logoutClearsTheUser();
    void sqlDirectoryOnSqlite();

private:
    // Shared with the backend, so tests can add accounts and inspect what logons stored.
    std::shared_ptr<FakeUserDirectory> m_dir;
};

void tst_Login::init()
{
    AppState::instance().reset();
    m_dir = std::make_shared<FakeUserDirectory>();
    AppState::instance().loginBackend = std::make_shared<LocalLoginBackend>(m_dir);
}

void tst_Login::logonCases_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("key");
    QTest::newRow("exact") << "ADMIN" << "Sesame!1" << int(Outcome::LoggedIn) << 1;
    QTest::newRow("name in other case") << "admin" << "Sesame!1" << int(Outcome::LoggedIn) << 1;
    // The account is stored as lowercase "ülo" and typed in capitals; a match needs Unicode case
    // folding, not only ASCII.
    QTest::newRow("unicode case folding") << QString::fromUtf8("ÜLO") << "x" << int(Outcome::LoggedIn) << 3;
    QTest::newRow("password case matters") << "ADMIN" << "sesame!1" << int(Outcome::Refused) << 0;
    QTest::newRow("wrong password") << "ADMIN" << "nope" << int(Outcome::Refused) << 0;
    QTest::newRow("unknown user") << "nobody" << "Sesame!1" << int(Outcome::Refused) << 0;
    // Apostrophes in both name and password must match as plain characters.
    QTest::newRow("apostrophes") << "O'Brien" << "it's' or '1'='1" << int(Outcome::LoggedIn) << 2;
    // Text with quotes that matches no account is refused like any other unknown name.
    QTest::newRow("injection text is only a wrong name") << "x' or '1'='1" << "x" << int(Outcome::Refused) << 0;
    // Any status but administrator or user is an account disabled.
    QTest::newRow("disabled") << "Gone" << "y" << int(Outcome::Failed) << 0;
    // A disabled account with the wrong password is Refused, not Failed, so the password is
    // checked before the status.
    QTest::newRow("disabled, wrong password") << "Gone" << "z" << int(Outcome::Refused) << 0;
}

void tst_Login::logonCases()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    QFETCH(int, key);
    // The last argument is the status: 0 for the administrator, 1 for the users, 2 for the
    // disabled account.
    m_dir->add(1, QStringLiteral("ADMIN"), PasswordHash::hash(QStringLiteral("Sesame!1")), 0);
    m_dir->add(2, QStringLiteral("O'Brien"), PasswordHash::hash(QStringLiteral("it's' or '1'='1")), 1);
    m_dir->add(3, QString::fromUtf8("ülo"), PasswordHash::hash(QStringLiteral("x")), 1);
    m_dir->add(4, QStringLiteral("Gone"), PasswordHash::hash(QStringLiteral("y")), 2);
    const LogonResult r = Session::logon(name, password);
    QCOMPARE(int(r.outcome), outcome);
    // Only a LoggedIn outcome leaves a session open; Refused and Failed leave user key 0.
    QCOMPARE(Session::isLoggedIn(), outcome == int(Outcome::LoggedIn));
    QCOMPARE(AppState::instance().user.userKey, key);
    if (key) {
        // For these accounts the test expects a person key of ten times the user key, and status 0
        // only for key 1.
        QCOMPARE(AppState::instance().user.personKey, key * 10);
        QCOMPARE(AppState::instance().user.status, key == 1 ? 0 : 1);
    }
}

void tst_Login::legacyPlainPasswordIsRehashedOnce()
{
    // The stored password is plain text, not a hash.
    m_dir->add(5, QStringLiteral("old"), QStringLiteral("plain pw"), 1);
    QCOMPARE(Session::logon(QStringLiteral("old"), QStringLiteral("wrong")).outcome, Outcome::Refused);
    // A wrong password stores nothing.
    QCOMPARE(m_dir->stores, 0);
    // The right password, with the name in other case, logs in and replaces the plain text with a
    // hash.
    QCOMPARE(Session::logon(QStringLiteral("OLD"), QStringLiteral("plain pw")).outcome, Outcome::LoggedIn);
    const QString stored = m_dir->users[5].storedPassword;
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(QStringLiteral("plain pw"), stored));
    QCOMPARE(Session::logon(QStringLiteral("old"), QStringLiteral("plain pw")).outcome, Outcome::LoggedIn);
    // The second logon found a hash already, so the count stays at one store.
    QCOMPARE(m_dir->stores, 1);
    // The plain text no longer logs in as a "hash".
    QCOMPARE(Session::logon(QStringLiteral("old"), stored).outcome, Outcome::Refused);
}

void tst_Login::firstPasswordForAnAccountWithoutOne()
{
    // An empty stored password marks an account that has none yet.
    m_dir->add(1, QStringLiteral("admin"), QString(), 0);
    // Whatever a newcomer types, an account without a password asks for its first one.
    const LogonResult typed = Session::logon(QStringLiteral("admin"), QStringLiteral("guess"));
    QCOMPARE(typed.outcome, Outcome::NeedsNewPassword);
    QCOMPARE(typed.user.key, 1);
    QVERIFY(!Session::isLoggedIn());
    const LogonResult r = Session::logon(QStringLiteral("Admin"), QString());
    QCOMPARE(r.outcome, Outcome::NeedsNewPassword);
    QVERIFY(!Session::isLoggedIn()); // not before a password is set
    // An empty new password is refused and leaves the user logged out.
    QVERIFY(!Session::completeFirstPassword(r.user, QString()));
    QVERIFY(!Session::isLoggedIn());
    QVERIFY(Session::completeFirstPassword(r.user, QStringLiteral("n3w")));
    QVERIFY(Session::isLoggedIn());
    QCOMPARE(AppState::instance().user.userKey, 1);
    QVERIFY(PasswordHash::verify(QStringLiteral("n3w"), m_dir->users[1].storedPassword));
    // Once set, the empty password is refused and the first-password road is closed.
    QCOMPARE(Session::logon(QStringLiteral("admin"), QString()).outcome, Outcome::Refused);
    // Once a password exists, completing a first password fails even with the same account data.
    QVERIFY(!Session::completeFirstPassword(r.user, QStringLiteral("other")));
    QCOMPARE(Session::logon(QStringLiteral("admin"), QStringLiteral("n3w")).outcome, Outcome::LoggedIn);
}

void tst_Login::databaseErrorIsReported()
{
    // Every directory call fails with this status, and its description must reach the LogonResult.
    m_dir->failWith = DataStatus::failure(42, QStringLiteral("disk on fire"));
    const LogonResult r = Session::logon(QStringLiteral("a"), QStringLiteral("b"));
    QCOMPARE(r.outcome, Outcome::Failed);
    QCOMPARE(r.error.description, QStringLiteral("disk on fire"));
    QVERIFY(!Session::isLoggedIn());
    AppState::instance().loginBackend.reset();
    // With no backend at all the logon also fails, without a crash.
    QCOMPARE(Session::logon(QStringLiteral("a"), QStringLiteral("b")).outcome, Outcome::Failed);
}

void tst_Login::loadRights()
{
    // An administrator whose fields are all 0 still has every right.
    m_dir->add(1, QStringLiteral("admin"), QStringLiteral("x"), 0);
    // Status 0 grants every right whatever the right fields hold.
    QVERIFY(Session::loadRights(1));
    QCOMPARE(AppState::instance().rights, Rights::all());
    QCOMPARE(AppState::instance().user.status, 0);

    UserAccount &u = m_dir->add(2, QStringLiteral("clerk"), QStringLiteral("x"), 1,
                                {QStringLiteral("PersonShow"), QStringLiteral("TaskEdit")});
    u.fields[QStringLiteral("CompanyShow")] = 2;            // not 1: not granted
    u.fields[QStringLiteral("CompanyNew")] = QVariant();    // null: not granted
    u.fields[QStringLiteral("ProjectShow")] = QStringLiteral("1"); // numeric text counts
    // A field grants only when its value reads as the number 1: 2, null and "yes" do not, and "1"
    // does.
    u.fields[QStringLiteral("ProjectNew")] = QStringLiteral("yes");
    QVERIFY(Session::loadRights(2));
    const Rights &r = AppState::instance().rights;
    QVERIFY(r.has(Rights::PersonShow));
    QVERIFY(r.has(Rights::TaskEdit));
    QVERIFY(r.has(Rights::ProjectShow));
    QVERIFY(!r.has(Rights::CompanyShow));
    QVERIFY(!r.has(Rights::CompanyNew));
    QVERIFY(!r.has(Rights::ProjectNew));
    QVERIFY(!r.has(Rights::DocumentShow));
    QCOMPARE(AppState::instance().user.status, 1);

    // A status that cannot be read never makes an administrator.
    m_dir->users[2].status = QVariant();
    QVERIFY(Session::loadRights(2));
    QCOMPARE(AppState::instance().user.status, 1);
    QVERIFY(!AppState::instance().rights.has(Rights::CompanyShow));

    // Record kinds map to right numbers; a User record has no show right, shown as -1.
    QCOMPARE(recordKindInfo(RecordKind::Account).showRight, int(Rights::AccountShow));
    QCOMPARE(recordKindInfo(*recordKindNamed(QStringLiteral("document"))).newRight, int(Rights::DocumentNew));
    QCOMPARE(recordKindInfo(RecordKind::Task).editRight, int(Rights::TaskEdit));
    QCOMPARE(recordKindInfo(RecordKind::User).showRight, -1);
}

void tst_Login::unknownKeyClearsRights()
{
    m_dir->add(1, QStringLiteral("admin"), QStringLiteral("x"), 0);
    QVERIFY(Session::loadRights(1));
    QCOMPARE(AppState::instance().rights, Rights::all());
    // An unknown key still returns true but leaves no rights and status 1.
    QVERIFY(Session::loadRights(99));
    QCOMPARE(AppState::instance().rights, Rights::none());
    QCOMPARE(AppState::instance().user.status, 1);
}

void tst_Login::logoutClearsTheUser()
{
    m_dir->add(1, QStringLiteral("admin"), PasswordHash::hash(QStringLiteral("pw")), 0);
    QCOMPARE(Session::logon(QStringLiteral("admin"), QStringLiteral("pw")).outcome, Outcome::LoggedIn);
    QVERIFY(Session::logout());
    QVERIFY(!Session::isLoggedIn());
    QCOMPARE(AppState::instance().user.userKey, 0);
}

void tst_Login::sqlDirectoryOnSqlite()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("users-test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("t.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table users (PKey integer primary key autoincrement, UserName text, "
                                      "UPassword text, PersonKey integer, Status integer, CompanyShow integer)")));
        QVERIFY(q.exec(QStringLiteral("insert into users (UserName, UPassword, PersonKey, Status, CompanyShow) "
                                      "values ('Mary O''Neil', 'legacy', 7, 1, 1), ('admin', NULL, 0, 0, 0)")));
    }
    // Gives the named connection without opening it again (false); the status pointer is not used.
    auto provider = [name](DataStatus *) { return QSqlDatabase::database(name, false); };
    auto directory = std::make_shared<SqlUserDirectory>(provider);
    AppState::instance().loginBackend = std::make_shared<LocalLoginBackend>(directory);

    QCOMPARE(Session::logon(QStringLiteral("mary o'neil"), QStringLiteral("legacy")).outcome, Outcome::LoggedIn);
    QCOMPARE(AppState::instance().user.personKey, 7);
    std::optional<UserAccount> row;
    QVERIFY(directory->findByKey(1, row));
    // The legacy plain password of key 1 has been rewritten as a hash by the logon above.
    QVERIFY(row && PasswordHash::isHash(row->storedPassword));
    QVERIFY(Session::loadRights(1));
    QVERIFY(AppState::instance().rights.has(Rights::CompanyShow));
    // The table has no PersonShow column, and a missing column grants nothing.
    QVERIFY(!AppState::instance().rights.has(Rights::PersonShow)); // no such column: not granted

    // A NULL password in SQL counts as none, as the empty one does in the fake.
    const LogonResult first = Session::logon(QStringLiteral("ADMIN"), QString());
    QCOMPARE(first.outcome, Outcome::NeedsNewPassword);
    QVERIFY(Session::completeFirstPassword(first.user, QStringLiteral("fresh")));
    QCOMPARE(Session::logon(QStringLiteral("admin"), QStringLiteral("fresh")).outcome, Outcome::LoggedIn);
    // A name with a quote and a comment marker only matches no row.
    QCOMPARE(Session::logon(QStringLiteral("admin' --"), QStringLiteral("")).outcome, Outcome::Refused);

    QSqlDatabase::database(name).close();
    // With the connection closed, the directory fails and logon reports Failed.
    QCOMPARE(Session::logon(QStringLiteral("admin"), QStringLiteral("fresh")).outcome, Outcome::Failed);
    // Drops the named connection so it does not stay registered after the test.
    QSqlDatabase::removeDatabase(name);
}

QTEST_GUILESS_MAIN(tst_Login)
#include "tst_Login.moc"
