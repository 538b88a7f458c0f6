// What putdata lets a logged-in client write, tried as a hostile client
// would, against a real tessarine-webdb over SQLite and PostgreSQL: rights of
// the user's row now, keys and columns from the schema, calendar authorship,
// delete rules, server-set stamps and passwords, several rowsets in one
// request.
#include "WebDbFixture.h"

#include "core/data/RecordStamp.h"
#include "core/data/web/RowsetXml.h"

#include <QSqlRecord>

using namespace tess;
using namespace tess::webtest;

namespace {

// A copy of `rs` whose fields say what `change` makes them say; rows kept.
void rewriteFields(Recordset &rs, const std::function<void(QVector<FieldInfo> &)> &change)
{
    // Rows are moved out and reloaded unchanged, so their values stay in position: a change that
    // adds fields leaves each row short until the caller appends values, as addPasswordField does.
    QVector<FieldInfo> fields = rs.fields();
    change(fields);
    std::vector<Recordset::Row> rows = std::move(rs.rows());
    rs.load(std::move(fields), std::move(rows));
}

// The password column the server never sends, added to post a password.
void addPasswordField(Recordset &rs)
{
    // Describes UPassword as a text column of the users table, so the server maps it to that
    // column.
    rewriteFields(rs, [](QVector<FieldInfo> &f) {
        f.append({QStringLiteral("UPassword"), FieldType::Text, QStringLiteral("users"), QStringLiteral("UPassword")});
    });
    // The new column gets a null value, which for a password means none is sent; originals are
    // extended only when the row already has some, so a row with an empty original list keeps it
    // empty.
    for (Recordset::Row &r : rs.rows()) {
        r.values.append(QVariant());
        if (!r.original.isEmpty())
            r.original.append(QVariant());
    }
}

} // namespace

class TestWebDbWrites : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    int count(const QString &sql) { return m_web.count(sql); }

    // The database itself, past the server: for setting up rows and for
    // reading what the server never sends.
    QVariant direct(const QString &sql, const QVariantList &binds = {})
    {
        // Opens its own connection, named "direct", to the same database the server uses, and
        // returns the first column of the first row, or an invalid QVariant when the open or the
        // query fails (logged as a warning) or no row comes back. The query and the database
        // handle live in inner scopes because Qt's removeDatabase expects no handle to the
        // connection to be alive. Each call adds and removes the connection, so calls share no
        // transaction.
        QVariant result;
        {
            const ConnectionSettings &c = m_web.connection;
            QSqlDatabase db;
            // Kind "2" is PostgreSQL, which needs host, port and user; any other kind is opened as
            // an SQLite file named by the database setting.
            if (c.kind == QLatin1String("2")) {
                db = QSqlDatabase::addDatabase("QPSQL", "direct");
                // The server setting is "host:port"; for "db:5432" the host is "db" and
                // section(':', 1) gives the port "5432".
                db.setHostName(c.server.section(u':', 0, 0));
                db.setPort(c.server.section(u':', 1).toInt());
                db.setUserName(c.user);
            } else {
                db = QSqlDatabase::addDatabase("QSQLITE", "direct");
            }
            db.setDatabaseName(c.database);
            if (!db.open()) {
                qWarning() << db.lastError().text();
            } else {
                {
                    QSqlQuery q(db);
                    q.prepare(sql);
                    // Binds are positional and fill the '?' placeholders in order.
                    for (const QVariant &b : binds)
                        q.addBindValue(b);
                    if (!q.exec())
                        qWarning() << sql << q.lastError().text();
                    else if (q.next())
                        result = q.value(0);
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase("direct");
        return result;
    }

    // Stores the password hashed, as the server does, so logon works with the plain text. Rights
    // are a space-separated list of users columns, each set to 1: "TaskShow TaskEdit" runs two
    // updates. The key is read back by name. In these tests status 0 marks an administrator and 1
    // an ordinary user.
    int addUser(const QString &name, const QString &password, int status, int personKey, const QString &rights = {})
    {
        direct(QStringLiteral("insert into users (UserName, UPassword, PersonKey, Status) values (?, ?, ?, ?)"),
               {name, PasswordHash::hash(password), personKey, status});
        for (const QString &right : rights.split(u' ', Qt::SkipEmptyParts))
            direct(QStringLiteral("update users set %1 = 1 where UserName = ?").arg(right), {name});
        return direct(QStringLiteral("select PKey from users where UserName = ?"), {name}).toInt();
    }

    int addPerson(const QString &lastName)
    {
        direct(QStringLiteral("insert into Person (LastName) values (?)"), {lastName});
        // The newest person has the largest key, since each test starts with the person just
        // inserted.
        return direct(QStringLiteral("select max(PKey) from Person")).toInt();
    }

    // "PKey = 0" opens no rows but brings the Task columns, so addNew has a layout; a failed open
    // is returned as is, without a save.
    static DataStatus insertTask(Client &c, const QString &name)
    {
        Recordset rs;
        DataStatus s = c.backend->open(rs, c.base, "select * from Task where PKey = 0");
        if (!s)
            return s;
        rs.addNew();
        rs.setValue("TskName", name);
        return c.backend->save(rs, c.base);
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    // --- The user's row now, not at logon --------------------------------

    void rightsAreThoseOfTheUsersRowNow()
    {
        // The right is granted before logon, so the first insert passes.
        direct("update users set TaskNew = 1 where UserName = 'clerk'");
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        const DataStatus allowed = insertTask(clerk, "allowed");
        QVERIFY2(allowed, qPrintable(allowed.description));

        // Taken away after logon: the next save is refused, so rights are read per request, not
        // kept from logon.
        direct("update users set TaskNew = 0 where UserName = 'clerk'");
        QVERIFY(!insertTask(clerk, "after the right was taken"));
        // Only the "allowed" task exists.
        QCOMPARE(count("select count(*) from Task"), 1);

        // Deleted: refused, and the session is gone for every page.
        direct("update users set TaskNew = 1 where UserName = 'clerk'");
        direct("delete from users where UserName = 'clerk'");
        const DataStatus s = insertTask(clerk, "after deletion");
        QVERIFY(!s);
        QCOMPARE(s.number, int(DataErrorCode::NotLoggedIn));
        Recordset rs;
        // Reading other tables is refused too, not only writing.
        QVERIFY(!clerk.backend->open(rs, m_web.base, "select * from Person"));
        QCOMPARE(count("select count(*) from Task"), 1);
    }

    void deletedUserCannotReadUsers()
    {
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Recordset rs;
        // The same read succeeds before the deletion, so only the deletion explains the refusal
        // after it.
        QVERIFY(clerk.backend->open(rs, m_web.base, "select UserName from users"));
        direct("delete from users where UserName = 'clerk'");
        QVERIFY(!clerk.backend->open(rs, m_web.base, "select UserName from users"));
    }

    void demotedAdministratorIsNoLongerOne()
    {
        // Boss starts as an administrator and is demoted while still logged on.
        addUser("boss", "boss pw", 0, 0);
        Client boss(m_web.base);
        QVERIFY(boss.logon("boss", "boss pw"));
        direct("update users set Status = 1 where UserName = 'boss'");
        Recordset users;
        QVERIFY(boss.backend->open(users, m_web.base, "select * from users where UserName = 'clerk'"));
        // Raising clerk to status 0 needs administrator rights boss no longer has; clerk stays at
        // 1.
        users.setValue("Status", 0);
        QVERIFY(!boss.backend->save(users, m_web.base));
        QCOMPARE(direct("select Status from users where UserName = 'clerk'").toInt(), 1);
    }

    // --- Keys and columns come from the schema ---------------------------

    void keyAndColumnClaimsAreRefused_data()
    {
        // Each row names an attack, carried out by the branches of the test below.
        QTest::addColumn<QString>("attack");
        QTest::newRow("update moves a row to another key") << "move";
        QTest::newRow("insert brings its own key") << "own key";
        QTest::newRow("insert brings the largest key") << "largest key";
        QTest::newRow("delete by a made-up key column") << "made-up key";
        QTest::newRow("update of a column the table lacks") << "no such column";
        QTest::newRow("the same column twice") << "twice";
    }
    void keyAndColumnClaimsAreRefused()
    {
        QFETCH(QString, attack);
        // Two rows, so a moved key or an added row would show in the counts and the key checks
        // afterwards.
        direct("insert into Task (TskName) values ('one')");
        direct("insert into Task (TskName) values ('two')");
        const int one = direct("select PKey from Task where TskName = 'one'").toInt();
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, "select * from Task where TskName = 'one'"));
        if (attack == "move") {
            // The row keeps its data but claims a key 100 above its own.
            rs.setValue("PKey", one + 100);
        } else if (attack == "own key" || attack == "largest key") {
            rs.addNew();
            rs.setValue("TskName", "three");
            // 2147483647 is the largest 32-bit integer; had it been stored, no ordinary key could
            // follow it, which the last check would catch.
            rs.setValue("PKey", attack == "own key" ? one + 100 : 2147483647);
        } else if (attack == "made-up key") {
            // Marks PKey as the only key and points it at a column Task lacks, then deletes, so a
            // delete by the client's key description is refused.
            rewriteFields(rs, [](QVector<FieldInfo> &f) {
                for (FieldInfo &fi : f) {
                    fi.isKey = fi.name == QLatin1String("PKey");
                    if (fi.isKey)
                        fi.baseColumn = QStringLiteral("nosuch");
                }
            });
            rs.deleteCurrent();
        } else if (attack == "no such column") {
            // Notes is sent as a column named Bogus, which the Task table does not have.
            rewriteFields(rs, [](QVector<FieldInfo> &f) {
                for (FieldInfo &fi : f)
                    if (fi.name == QLatin1String("Notes"))
                        fi.baseColumn = QStringLiteral("Bogus");
            });
            rs.setValue("Notes", "x");
        } else if (attack == "twice") {
            // Notes now also points at TskName, so one row would write TskName twice.
            rewriteFields(rs, [](QVector<FieldInfo> &f) {
                for (FieldInfo &fi : f)
                    if (fi.name == QLatin1String("Notes"))
                        fi.baseColumn = QStringLiteral("TskName");
            });
            rs.setValue("Notes", "renamed");
        }
        const DataStatus s = c.backend->save(rs, m_web.base);
        QVERIFY(!s);
        // Every attack is refused the same way, as forbidden, and nothing is changed: two rows,
        // and 'one' under its first key.
        QCOMPARE(s.number, 403);
        QCOMPARE(count("select count(*) from Task"), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from Task where TskName = 'one' and PKey = %1").arg(one)), 1);
        // The counter was not moved: the next key is an ordinary one.
        QVERIFY(insertTask(c, "next"));
        const int next = direct("select PKey from Task where TskName = 'next'").toInt();
        // With 'one' and 'two' at, say, keys 1 and 2, the next insert gets an ordinary small key;
        // a counter pushed up by a claimed key would put it far above 1000.
        QVERIFY2(next > one && next < 1000, qPrintable(QString::number(next)));
    }

    // --- Calendar: authors, stamps ---------------------------------------

    void stampsAreTheServers()
    {
        // Two ordinary users, each tied to a new person, so author keys can be told apart.
        const int ann = addUser("ann", "ann pw", 1, addPerson("Ann"));
        const int bob = addUser("bob", "bob pw", 1, addPerson("Bob"));
        Client c(m_web.base);
        QVERIFY(c.logon("ann", "ann pw"));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, "select * from Calendar where PKey = 0"));
        // The author's column under another attribute name, a time long ago.
        rewriteFields(rs, [](QVector<FieldInfo> &f) {
            for (FieldInfo &fi : f)
                if (fi.name == QLatin1String("UserRecord"))
                    fi.name = QStringLiteral("UR");
        });
        rs.addNew();
        rs.setValue("ESubject", "spoofed");
        rs.setValue("UR", bob);
        rs.setValue("TimeRecord", QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        QVERIFY(c.backend->save(rs, m_web.base));
        // The server writes the saving user's key and the current time, whatever the client
        // claims.
        QCOMPARE(direct("select UserRecord from Calendar where ESubject = 'spoofed'").toInt(), ann);
        QCOMPARE(direct("select TimeRecord from Calendar where ESubject = 'spoofed'").toDateTime().date().year(),
                 QDate::currentDate().year());

        // An update names the saving user too; a temporary stamp is kept
        // on a new row only (the insert protocol finds the row by it).
        rs.setValue("ESubject", "changed");
        // A key belonging to no user, sent on update.
        rs.setValue("UR", bob + 1000);
        QVERIFY(c.backend->save(rs, m_web.base));
        QCOMPARE(direct("select UserRecord from Calendar where ESubject = 'changed'").toInt(), ann);
        // Ann gets task rights only now, for the task part below.
        direct("update users set TaskShow = 1, TaskNew = 1, TaskEdit = 1 where UserName = 'ann'");
        Recordset task;
        QVERIFY(c.backend->open(task, m_web.base, "select * from Task where PKey = 0"));
        task.addNew();
        task.setValue("TskName", "stamped");
        const qint32 stamp = RecordStamp::temporaryStamp();
        task.setValue("UserRecord", stamp);
        QVERIFY(c.backend->save(task, m_web.base));
        // The temporary stamp is stored as sent on insert.
        QCOMPARE(direct("select UserRecord from Task where TskName = 'stamped'").toInt(), stamp);
        task.setValue("UserRecord", bob);
        task.setValue("TskName", "settled");
        QVERIFY(c.backend->save(task, m_web.base));
        // On update the same column is overwritten with the saving user, ann, not bob.
        QCOMPARE(direct("select UserRecord from Task where TskName = 'settled'").toInt(), ann);
    }

    // Stamp columns are set by the server and left out of the conflict check; Notes stays Ann's
    // because the administrator's save writes only what he changed, plus the stamps.
    void stampsNeverMakeAConflict()
    {
        // Both read the task while the administrator's stamp is on it; Ann
        // saves first, so the stamps the administrator read are outdated,
        // and the author he sends equals the one he read.
        const int ann = addUser("ann", "ann pw", 1, addPerson("Ann"), "TaskShow TaskEdit");
        const int admin = direct("select PKey from users where UserName = 'admin'").toInt();
        direct("insert into Task (TskName, PercentComplete, Project, UserRecord, TimeRecord) "
               "values ('shared', 0, 0, ?, '2001-01-01 00:00:00')",
               {admin});
        Client a(m_web.base), b(m_web.base);
        QVERIFY(a.logon("ann", "ann pw"));
        QVERIFY(b.logon("admin", kAdminPassword));
        Recordset mine, theirs;
        QVERIFY(a.backend->open(mine, m_web.base, "select * from Task where TskName = 'shared'"));
        QVERIFY(b.backend->open(theirs, m_web.base, "select * from Task where TskName = 'shared'"));
        mine.setValue("Notes", "from Ann");
        QVERIFY(a.backend->save(mine, m_web.base));
        QCOMPARE(direct("select UserRecord from Task where TskName = 'shared'").toInt(), ann);
        theirs.setValue("PercentComplete", 50);
        QVERIFY(b.backend->save(theirs, m_web.base));
        QCOMPARE(direct("select UserRecord from Task where TskName = 'shared'").toInt(), admin);
        QCOMPARE(direct("select Notes from Task where TskName = 'shared'").toString(), QStringLiteral("from Ann"));
        QCOMPARE(direct("select TimeRecord from Task where TskName = 'shared'").toDateTime().date().year(),
                 QDate::currentDate().year());
        // The same column changed meanwhile is still a conflict.
        theirs.setValue("Notes", "from the administrator");
        // Notes was changed by Ann after the administrator read it, so this save is refused with a
        // conflict.
        QCOMPARE(b.backend->save(theirs, m_web.base).number, int(DataErrorCode::UpdateConflict));
    }

    // A save of several rows whose later row conflicts leaves the earlier
    // rows as they were, and the server's next request writes as usual.
    void conflictInALaterRowWritesNothing()
    {
        // Ordered by name the rowset reads 'first' then 'second', so the conflict comes in the
        // later row.
        direct("insert into Task (TskName, PercentComplete, Project) values ('first', 0, 0)");
        direct("insert into Task (TskName, PercentComplete, Project) values ('second', 0, 0)");
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset tasks;
        QVERIFY(c.backend->open(tasks, m_web.base, "select * from Task order by TskName"));
        for (tasks.moveFirst(); !tasks.isEof(); tasks.moveNext())
            tasks.setValue("PercentComplete", 40);
        // Changed behind the client's back after the read: the save's check of 'second' no longer
        // matches.
        direct("update Task set PercentComplete = 10 where TskName = 'second'");
        QCOMPARE(c.backend->save(tasks, m_web.base).number, int(DataErrorCode::UpdateConflict));
        // 'first' stays 0: the update of the earlier row was undone with the failed save.
        QCOMPARE(direct("select PercentComplete from Task where TskName = 'first'").toInt(), 0);
        QCOMPARE(direct("select PercentComplete from Task where TskName = 'second'").toInt(), 10);

        Recordset again;
        QVERIFY(c.backend->open(again, m_web.base, "select * from Task order by TskName"));
        for (again.moveFirst(); !again.isEof(); again.moveNext())
            again.setValue("PercentComplete", 60);
        const DataStatus saved = c.backend->save(again, m_web.base);
        QVERIFY2(saved, qPrintable(saved.description));
        // Two rows at 60 each sum to 120, so the next save writes every row.
        QCOMPARE(direct("select sum(PercentComplete) from Task").toInt(), 120);
    }

    void anotherUsersEventIsReadOnly()
    {
        // Ann and Bob are ordinary users with persons; admin is the administrator.
        const int annPerson = addPerson("Ann");
        const int bobPerson = addPerson("Bob");
        addUser("ann", "ann pw", 1, annPerson);
        addUser("bob", "bob pw", 1, bobPerson);
        Client ann(m_web.base), bob(m_web.base), admin(m_web.base);
        QVERIFY(ann.logon("ann", "ann pw"));
        QVERIFY(bob.logon("bob", "bob pw"));
        QVERIFY(admin.logon("admin", kAdminPassword));

        Recordset event;
        QVERIFY(ann.backend->open(event, m_web.base, "select * from Calendar where PKey = 0"));
        event.addNew();
        event.setValue("ESubject", "ann's");
        QVERIFY(ann.backend->save(event, m_web.base));
        // The key the server gave the event comes back into the rowset after the save.
        const int key = event.value("PKey").toInt();
        QVERIFY(key > 0);
        Recordset part;
        QVERIFY(ann.backend->open(part, m_web.base, "select * from CalParticipant where PKey = 0"));
        part.addNew();
        part.setValue("CalendarKey", key);
        part.setValue("PersonKey", bobPerson);
        // Ann makes Bob a participant of her event.
        QVERIFY(ann.backend->save(part, m_web.base));

        const QString eventSql = QStringLiteral("select * from Calendar where PKey = %1").arg(key);
        Recordset theirs;
        // Bob can read the event but not change it, delete it or add a participant to it; each try
        // is forbidden and nothing changes.
        QVERIFY(bob.backend->open(theirs, m_web.base, eventSql));
        theirs.setValue("ESubject", "bob's now");
        QCOMPARE(bob.backend->save(theirs, m_web.base).number, 403);
        QVERIFY(bob.backend->open(theirs, m_web.base, eventSql));
        theirs.deleteCurrent();
        QCOMPARE(bob.backend->save(theirs, m_web.base).number, 403);
        Recordset joins;
        QVERIFY(bob.backend->open(joins, m_web.base, "select * from CalParticipant where PKey = 0"));
        joins.addNew();
        joins.setValue("CalendarKey", key);
        joins.setValue("PersonKey", bobPerson);
        QCOMPARE(bob.backend->save(joins, m_web.base).number, 403);
        // The doubled quote is SQL for the single quote in "ann's".
        QCOMPARE(count(QStringLiteral("select count(*) from Calendar where ESubject = 'ann''s'")), 1);
        QCOMPARE(count("select count(*) from CalParticipant"), 1);

        // A participant answers their own reminder, nothing more.
        const QString ownRow = QStringLiteral("select * from CalParticipant where PersonKey = %1").arg(bobPerson);
        Recordset mine;
        QVERIFY(bob.backend->open(mine, m_web.base, ownRow));
        // Remind and RemDate are the reminder columns of Bob's own participant row, which he may
        // change.
        mine.setValue("Remind", 0);
        mine.setValue("RemDate", QDateTime(QDate(2030, 1, 1), QTime(8, 0)));
        QVERIFY(bob.backend->save(mine, m_web.base));
        QVERIFY(bob.backend->open(mine, m_web.base, ownRow));
        // Notes on the same row is not his to change; the count shows the reminder written and
        // Notes still null.
        mine.setValue("Notes", "rewritten");
        QCOMPARE(bob.backend->save(mine, m_web.base).number, 403);
        QCOMPARE(count("select count(*) from CalParticipant where Remind = 0 and Notes is null"), 1);

        // Administrators may.
        Recordset any;
        QVERIFY(admin.backend->open(any, m_web.base, eventSql));
        any.setValue("ESubject", "fixed by admin");
        QVERIFY(admin.backend->save(any, m_web.base));
    }

    // --- Delete rules -----------------------------------------------------

    void deleteRulesHold_data()
    {
        // Setup runs as separate statements split at ';', so no statement may contain ';' itself.
        // "deleted" opens exactly one row, "dependent" completes "delete from %1" to remove what
        // blocks the delete, and "message" is the exact refusal. Messages name what blocks the
        // delete by its own fields: Person's Fullname ('Dora', 'Olga O'), a document name, a
        // company name, and a count such as "sent 2 documents".
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("dependent");
        QTest::addColumn<QString>("message");
        QTest::newRow("project with a task")
            << "insert into Project (ProjectName) values ('P');insert into Task (TskName, Project) select 'T', max(PKey) from Project"
            << "select * from Project" << "Task" << "You can't delete. Project in use";
        QTest::newRow("person with work")
            << "insert into Person (LastName) values ('W');insert into PersonJob (PersonKey) select max(PKey) from Person"
            << "select * from Person" << "PersonJob" << "You can't delete. Person work";
        QTest::newRow("task with material")
            << "insert into Task (TskName) values ('T');insert into MaterialAction (TaskKey) select max(PKey) from Task"
            << "select * from Task" << "MaterialAction" << "You can't delete. Task in use.";
        // The dependent text becomes "delete from Project where Parent is not null", removing Pier
        // East only.
        QTest::newRow("project with a sub-project")
            << "insert into Project (ProjectName) values ('Pier');"
               "insert into Project (ProjectName, Parent) select 'Pier East', max(PKey) from Project"
            << "select * from Project where ProjectName='Pier'" << "Project where Parent is not null"
            << "You can't delete. Project has sub-projects: Pier East";
        QTest::newRow("person assigned to a document")
            << "insert into Person (LastName) values ('A');insert into Document (DocumentName) values ('Offer 12');"
               "insert into DocumentAssign (PersonKey, DocumentKey) select max(Person.PKey), max(Document.PKey) "
               "from Person, Document"
            << "select * from Person" << "DocumentAssign" << "You can't delete. Person assigned to documents: Offer 12";
        QTest::newRow("person with marketing")
            << "insert into Person (LastName) values ('M');insert into Marketing (PersonKey) select max(PKey) from Person"
            << "select * from Person" << "Marketing" << "You can't delete. Person received marketing documents";
        QTest::newRow("person who sent documents")
            << "insert into Person (FirstName, LastName, Fullname) values ('Dora', 'Dee', 'Dora');"
               "insert into Document (DocumentName, PersonFrom) select 'Offer', max(PKey) from Person;"
               "insert into Document (DocumentName, PersonFrom) select 'Invoice', max(PKey) from Person"
            << "select * from Person where FirstName='Dora'" << "Document" << "You can't delete. Dora sent 2 documents";
        QTest::newRow("company that sent an order")
            << "insert into Company (CompanyName) values ('Web Shop');"
               "insert into Document (DocumentName, CompanyFrom) select 'Order 7', max(PKey) from Company"
            << "select * from Company where CompanyName='Web Shop'" << "Document"
            << "You can't delete. Web Shop sent a document";
        QTest::newRow("task manager")
            << "insert into Person (FirstName, LastName, Fullname) values ('Olga', 'O', 'Olga O');"
               "insert into Task (TskName, Manager) select 'S1', max(PKey) from Person"
            << "select * from Person where FirstName='Olga'" << "Task" << "You can't delete. Olga O manages a task";
    }
    // First the delete is refused with the exact message and the row stays; then the dependent
    // rows are removed directly and the same delete succeeds.
    void deleteRulesHold()
    {
        QFETCH(QString, setup);
        QFETCH(QString, deleted);
        QFETCH(QString, dependent);
        QFETCH(QString, message);
        for (const QString &sql : setup.split(u';'))
            direct(sql);
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, deleted));
        QCOMPARE(rs.recordCount(), 1);
        rs.deleteCurrent();
        const DataStatus s = c.backend->save(rs, m_web.base);
        QVERIFY(!s);
        QCOMPARE(s.description, message);
        // The query is wrapped as a derived table, aliased x as PostgreSQL requires, to count its
        // rows.
        QCOMPARE(count(QStringLiteral("select count(*) from (%1) x").arg(deleted)), 1);

        direct(QStringLiteral("delete from %1").arg(dependent));
        QVERIFY(c.backend->open(rs, m_web.base, deleted));
        rs.deleteCurrent();
        QVERIFY(c.backend->save(rs, m_web.base));
        QCOMPARE(count(QStringLiteral("select count(*) from (%1) x").arg(deleted)), 0);
    }

    // --- Record rules ---------------------------------------------------------

    // What the editors refuse, a client cannot store either; the rules look
    // at the rows as written, so rows that only together close a circle are
    // refused too. Nothing of a refused write stays.
    void recordRulesHold_data()
    {
        // In edits, "self" stands for the row's own key and "other" for the other row's key, or
        // the first key plus 1 when only one row is opened. Any row -1 edits go to one new row.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("edits"); // row:column=value, ... (row -1: a new row)
        QTest::addColumn<QString>("message");
        QTest::newRow("task finishing before it starts")
            << "" << "select * from Task where PKey = 0"
            << "-1:TskName=Dig,-1:StartDate=2030-05-03T08:00:00,-1:DeliveryDate=2030-05-01T08:00:00"
            << "Finish date must not be before Start date";
        QTest::newRow("task moved to finish before it starts")
            << "insert into Task (TskName, StartDate, DeliveryDate) values ('Lay', '2030-05-01 08:00:00', "
               "'2030-05-03 08:00:00')"
            << "select PKey, DeliveryDate from Task" << "0:DeliveryDate=2030-04-30T08:00:00"
            << "Finish date must not be before Start date";
        QTest::newRow("task with a negative duration")
            << "" << "select * from Task where PKey = 0"
            << "-1:TskName=Dig,-1:StartDate=2030-05-01T08:00:00,-1:DeliveryDate=2030-05-03T08:00:00,-1:Duration=-2"
            << "Duration must be a whole number of days, 0 or more.";
        QTest::newRow("project its own parent")
            << "insert into Project (ProjectName) values ('Pier')" << "select * from Project"
            << "0:Parent=self" << "A project cannot be its own parent project.";
        // Only Pier is opened, so "other" becomes Pier's key plus 1, Pier East's key, as it was
        // inserted right after.
        QTest::newRow("project below itself")
            << "insert into Project (ProjectName) values ('Pier');"
               "insert into Project (ProjectName, Parent) select 'Pier East', max(PKey) from Project"
            << "select * from Project where ProjectName = 'Pier'" << "0:Parent=other"
            << "This project lies below the project you are editing; it cannot be its parent project.";
        // Each company is made the other's parent in one save: North's parent South, South's
        // parent North, a circle neither row shows alone.
        QTest::newRow("companies parents of each other in one write")
            << "insert into Company (CompanyName) values ('North');insert into Company (CompanyName) values ('South')"
            << "select * from Company order by PKey" << "0:Parent=other,1:Parent=other"
            << "This company belongs to the company you are editing; it cannot be its parent company.";
    }
    void recordRulesHold()
    {
        QFETCH(QString, setup);
        QFETCH(QString, opened);
        QFETCH(QString, edits);
        QFETCH(QString, message);
        // Empty parts are skipped, so rows with no setup run nothing.
        for (const QString &sql : setup.split(u';', Qt::SkipEmptyParts))
            direct(sql);
        // The table is the word after " from ": "select PKey, DeliveryDate from Task" gives Task.
        const QString table = opened.section(QStringLiteral(" from "), 1).section(u' ', 0, 0);
        // What the refused write would have changed: the rows, and the rule's own count.
        const QString broken = table == u"Task" ? QStringLiteral("select count(*) from Task where DeliveryDate < StartDate")
                                                : QStringLiteral("select count(*) from %1 where Parent > 0").arg(table);
        const int before = count(QStringLiteral("select count(*) from %1").arg(table));
        const int brokenBefore = count(broken);
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, opened));
        QList<qint64> keys;
        // Column 0 is read as the key; it must be first in the opened query.
        for (int row = 0; row < rs.recordCount(); ++row)
            keys << rs.valueAt(row, 0).toLongLong();
        bool added = false;
        for (const QString &edit : edits.split(u',')) {
            const int row = edit.section(u':', 0, 0).toInt();
            const QString column = edit.section(u':', 1).section(u'=', 0, 0);
            const QString text = edit.section(u'=', 1);
            // Only the first row -1 edit adds a row; later ones keep filling it, since it stays
            // current.
            if (row < 0 && !added) {
                rs.addNew();
                added = true;
            } else if (row >= 0) {
                rs.moveFirst();
                for (int i = 0; i < row; ++i)
                    rs.moveNext();
            }
            // Values stay text unless they are "self", "other" or go to a column ending in Date;
            // "-2" for Duration is sent as text.
            QVariant value = text;
            if (text == u"self")
                value = keys.value(row);
            else if (text == u"other")
                value = keys.value(1 - row, keys.value(0) + 1);
            else if (column.endsWith(u"Date"))
                value = QDateTime::fromString(text, Qt::ISODate);
            rs.setValue(column, value);
        }
        const DataStatus s = c.backend->save(rs, m_web.base);
        // Forbidden with the rule's exact message, and neither the row count nor the rule's own
        // count moves.
        QCOMPARE(s.number, 403);
        QCOMPARE(s.description, message);
        QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(table)), before);
        QCOMPARE(count(broken), brokenBefore);
    }

    // A date column takes nothing but a date, whatever type the client
    // claims for it: text would pass the date rules and read as no date.
    void textInADateColumnIsRefused_data()
    {
        // Both texts are not dates: one is written month first, the other is a word.
        QTest::addColumn<QString>("text");
        QTest::newRow("month first") << "11/1/2025";
        QTest::newRow("infinity") << "-infinity";
    }
    void textInADateColumnIsRefused()
    {
        QFETCH(QString, text);
        const int before = count(QStringLiteral("select count(*) from Task"));
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, "select * from Task where PKey = 0"));
        // The name is matched in any case, and the field is described as plain text so the client
        // sends the value unchanged.
        rewriteFields(rs, [](QVector<FieldInfo> &fields) {
            for (FieldInfo &f : fields)
                if (f.name.compare(QLatin1String("StartDate"), Qt::CaseInsensitive) == 0)
                    f.type = FieldType::Text;
        });
        rs.addNew();
        rs.setValue("TskName", "Dig");
        rs.setValue("StartDate", text);
        rs.setValue("DeliveryDate", QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
        const DataStatus s = c.backend->save(rs, m_web.base);
        // Refused as a bad request naming the column as not a date, and no task is added.
        QCOMPARE(s.number, 400);
        QVERIFY2(s.description.contains(QLatin1String("is not a date")), qPrintable(s.description));
        QCOMPARE(count(QStringLiteral("select count(*) from Task")), before);
    }

    // --- Passwords --------------------------------------------------------

    void passwordsArriveToBeHashed()
    {
        // The server never sends UPassword, so the field is added by hand to post one.
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(admin.backend->open(rs, m_web.base, "select * from users where PKey = 0"));
        addPasswordField(rs);
        rs.addNew();
        rs.setValue("UserName", "newcomer");
        rs.setValue("Status", 1);
        rs.setValue("UPassword", "first pw");
        QVERIFY(admin.backend->save(rs, m_web.base));
        const QString first = direct("select UPassword from users where UserName = 'newcomer'").toString();
        QVERIFY(PasswordHash::isHash(first));
        // The stored value is a hash that verifies the plain text sent.
        QVERIFY(PasswordHash::verify("first pw", first));

        // Left empty: the stored one stays.
        QVERIFY(admin.backend->open(rs, m_web.base, "select * from users where UserName = 'newcomer'"));
        // The added column is null here, so no password is sent with the PersonKey change.
        addPasswordField(rs);
        rs.setValue("PersonKey", 3);
        QVERIFY(admin.backend->save(rs, m_web.base));
        QCOMPARE(direct("select UPassword from users where UserName = 'newcomer'").toString(), first);

        // Whatever is sent is hashed, even a text that looks like a hash.
        QVERIFY(admin.backend->open(rs, m_web.base, "select * from users where UserName = 'newcomer'"));
        addPasswordField(rs);
        // The stored hash text itself is sent as a new password.
        rs.setValue("UPassword", first);
        QVERIFY(admin.backend->save(rs, m_web.base));
        const QString second = direct("select UPassword from users where UserName = 'newcomer'").toString();
        QVERIFY(second != first);
        // The new hash is the hash of the old hash text, so that text is now the password newcomer
        // logs on with.
        QVERIFY(PasswordHash::verify(first, second));
        Client newcomer(m_web.base);
        QVERIFY(newcomer.logon("newcomer", first));

        // Only users has a password column.
        Recordset person;
        QVERIFY(admin.backend->open(person, m_web.base, "select * from Person where PKey = 0"));
        // The same column claimed on Person is forbidden.
        rewriteFields(person, [](QVector<FieldInfo> &f) {
            f.append({QStringLiteral("UPassword"), FieldType::Text, QStringLiteral("Person"), QStringLiteral("UPassword")});
        });
        person.addNew();
        person.setValue("LastName", "P");
        person.setValue("UPassword", "x");
        QCOMPARE(admin.backend->save(person, m_web.base).number, 403);
    }

    // --- Several rowsets, one transaction ---------------------------------

    void batchIsAllOrNothing()
    {
        // All three rowsets go in one saveBatch call: two new persons, one company, one task.
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset person, company, task;
        QVERIFY(c.gateway.openRecordset(person, "select * from Person where PKey = 0"));
        QVERIFY(c.gateway.openRecordset(company, "select * from Company where PKey = 0"));
        QVERIFY(c.gateway.openRecordset(task, "select * from Task where PKey = 0"));
        person.addNew();
        person.setValue("LastName", "Batch");
        person.addNew();
        person.setValue("LastName", "Second");
        company.addNew();
        company.setValue("CompanyName", "Batch Ltd");
        task.addNew();
        task.setValue("TskName", "refused");
        // Sending any key on insert is refused, so the whole batch fails.
        task.setValue("PKey", 77); // the third rowset is refused

        const std::vector<Recordset *> sets = {&person, &company, &task};
        const DataStatus refused = c.backend->saveBatch(sets, m_web.base);
        QVERIFY(!refused);
        QCOMPARE(refused.number, 403);
        for (Recordset *rs : sets)
            QVERIFY(rs->hasPendingChanges());
        QCOMPARE(count("select count(*) from Person"), 0);
        QCOMPARE(count("select count(*) from Company"), 0);
        QCOMPARE(count("select count(*) from Task"), 0);

        // With the key cleared to null, the same batch is stored.
        task.setValue("PKey", QVariant());
        const DataStatus stored = c.backend->saveBatch(sets, m_web.base);
        QVERIFY2(stored, qPrintable(stored.description));
        for (Recordset *rs : sets)
            QVERIFY(!rs->hasPendingChanges());
        QCOMPARE(count("select count(*) from Person"), 2);
        QCOMPARE(count("select count(*) from Company"), 1);
        QCOMPARE(count("select count(*) from Task"), 1);
        person.moveFirst();
        // Inserted keys come back into each rowset, row by row in insert order: Batch, then
        // Second.
        QCOMPARE(person.value("PKey").toInt(), direct("select PKey from Person where LastName = 'Batch'").toInt());
        person.moveNext();
        QCOMPARE(person.value("PKey").toInt(), direct("select PKey from Person where LastName = 'Second'").toInt());
        company.moveFirst();
        QCOMPARE(company.value("PKey").toInt(), direct("select PKey from Company").toInt());
        task.moveFirst();
        QCOMPARE(task.value("PKey").toInt(), direct("select PKey from Task").toInt());
    }

    // Rowsets are applied in the order given, each under its own rules.
    void batchAppliesTheRulesOfEveryRowset()
    {
        // A conflict in one rowset undoes the others, a later rowset sees
        // what an earlier one did.
        direct("insert into Project (ProjectName) values ('P')");
        direct("insert into Task (TskName, Project) select 'T', max(PKey) from Project");
        Client a(m_web.base), b(m_web.base);
        QVERIFY(a.logon("admin", kAdminPassword));
        QVERIFY(b.logon("admin", kAdminPassword));
        Recordset tasks, projects, person;
        QVERIFY(a.gateway.openRecordset(tasks, "select * from Task"));
        QVERIFY(a.gateway.openRecordset(projects, "select * from Project"));
        QVERIFY(a.gateway.openRecordset(person, "select * from Person where PKey = 0"));
        person.addNew();
        person.setValue("LastName", "undone");
        tasks.deleteCurrent();
        // Run alone the project delete would be refused, since a task still uses the project.
        projects.deleteCurrent(); // allowed: the first rowset removed its task
        QVERIFY(a.backend->saveBatch({&person, &tasks, &projects}, m_web.base));
        QCOMPARE(count("select count(*) from Project"), 0);
        QCOMPARE(count("select count(*) from Person"), 1);

        Recordset mine, theirs, other;
        QVERIFY(a.gateway.openRecordset(mine, "select * from Person"));
        QVERIFY(b.gateway.openRecordset(theirs, "select * from Person"));
        // Another session changes Phone first, so a's read of the person is out of date.
        theirs.setValue("Phone", "b");
        QVERIFY(b.gateway.saveRecordset(theirs));
        QVERIFY(a.gateway.openRecordset(other, "select * from Company where PKey = 0"));
        other.addNew();
        other.setValue("CompanyName", "undone");
        mine.setValue("Phone", "a");
        // The company comes first and is valid, yet the conflict in the later person rowset undoes
        // it and leaves it pending.
        QCOMPARE(a.backend->saveBatch({&other, &mine}, m_web.base).number, int(DataErrorCode::UpdateConflict));
        QCOMPARE(count("select count(*) from Company"), 0);
        QVERIFY(other.hasPendingChanges());
    }

    void batchWireFormat()
    {
        // One rowset posted as before still answers in the one-rowset form.
        Client c(m_web.base);
        // The rowset is posted raw, with only its pending rows, to see the answer itself.
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.gateway.openRecordset(rs, "select * from Person where PKey = 0"));
        rs.addNew();
        rs.setValue("LastName", "single");
        QByteArray body;
        QVERIFY(c.backend->post(HttpWebBackend::pageUrl(m_web.base, "putdata.asp", {}),
                                RowsetXml::write(rs, RowsetXml::Rows::PendingOnly), &body));
        const PutDataAnswer single = PutDataAnswer::parse(body);
        QVERIFY(single.status);
        // A single rowset gets the one-rowset answer, not the batch form, with one inserted key.
        QVERIFY(!single.batch);
        QCOMPARE(single.insertedKeys.size(), 1);

        // A batch with something other than rowsets is malformed.
        QVERIFY(c.backend->post(HttpWebBackend::pageUrl(m_web.base, "putdata.asp", {}),
                                "<batch xmlns=\"urn:tessarine:putdata\"><other/></batch>", &body));
        // The post itself goes through; the 400 is read from the answer body.
        QCOMPARE(PutDataAnswer::parse(body).status.number, 400);
    }
};

QTEST_GUILESS_MAIN(TestWebDbWrites)
#include "tst_WebDbWrites.moc"
