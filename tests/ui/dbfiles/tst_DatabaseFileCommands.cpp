/*
 * Drives the File menu's New, Local Database file, Backup and Restore commands against a fresh
 * temporary program folder for each test. A scripted prompter answers file dialogs and Yes/No
 * questions from queues, and records every dialog and text it shows. Tests queue the files and
 * answers before calling a command. They then check the returned flag, the recorded dialogs and
 * texts, the ini file, the files on disk, and what the gateway's own connection reads. The hooks
 * given to the commands append "leave" and each switched path to m_events, so tests can check what
 * the commands did and in what order.
 */
#include "../../core/dbfiles/SqliteHolder.h"
#include "../../core/dbfiles/TestDatabases.h"
#include "ScriptedPrompter.h"

#include "ui/app/MainCommands.h"
#include "core/app/settings/ProgramFolder.h"
#include "ui/app/dbfiles/DatabaseFileMenu.h"
#include "ui/app/dbfiles/DatabaseFileCommands.h"
#include "core/data/DataGateway.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using tess::DatabaseFileCommands;
using Answer = tess::Prompter::Answer;

// The File menu's database commands, driven headless: the prompter answers
// the dialogs and questions and records every text shown.
class TestDatabaseFileCommands : public QObject
{
    Q_OBJECT

    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    // Reads the raw file text so tests can check how a value is written: New stores it quoted as
    // Database='…', while a connect stores it bare and ending the line.
    QString iniText() const { return QString::fromUtf8(testdb::readFile(path(QStringLiteral("Tessarine.ini")))); }
    // Builds a new IniFile over the same path on each call, so every read sees what the commands
    // have written so far.
    tess::IniFile ini() const { return tess::IniFile(path(QStringLiteral("Tessarine.ini"))); }
    void setSetting(const QString &key, const QString &value) { ini().write(QStringLiteral("VavezavEain"), key, value); }
    QString setting(const QString &key) const { return ini().read(QStringLiteral("VavezavEain"), key, QStringLiteral("<none>")); }
    // Counts Person rows through the gateway's connection, so the result is what the program
    // itself would read. It gives -1 when the query fails or returns no row, and no expected count
    // matches that.
    qint64 personRowsThroughGateway()
    {
        tess::DataStatus status;
        QSqlDatabase db = m_gateway->database(&status);
        // A bad status is only logged; the query still runs, and a dead connection then shows up
        // as -1.
        if (!status)
            qWarning("gateway: %s", qPrintable(status.description));
        QSqlQuery q(db);
        return q.exec(QStringLiteral("select count(*) from Person")) && q.next() ? q.value(0).toLongLong() : -1;
    }

    // Replaced in init for every test, so no file, ini or archive carries over from one test to
    // the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<tess::DataGateway> m_gateway;
    std::unique_ptr<DatabaseFileCommands> m_commands;
    // Filled by the hooks set in init and cleared there.
    QStringList m_events; // "leave" and the paths switched to, in order

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Points the program folder at the temporary directory, so Tessarine.ini and default names
        // such as tessarine.mdb resolve inside it. This must happen before ini() is first used
        // below.
        tess::ProgramFolder::setPath(m_dir->path());
        m_prompter = std::make_shared<ScriptedPrompter>();
        // Installed before the commands exist, so every dialog and question they raise goes to the
        // scripted prompter.
        tess::Prompter::install(m_prompter);
        m_gateway = std::make_unique<tess::DataGateway>();
        m_events.clear();
        DatabaseFileCommands::Hooks hooks;
        // The leaving hook is recorded as a marker, so connect tests can check that it fires
        // before the switch.
        hooks.leavingDatabase = [this] { m_events << QStringLiteral("leave"); };
        hooks.databaseSwitched = [this](const QString &db) { m_events << db; };
        m_commands = std::make_unique<DatabaseFileCommands>(*m_gateway, ini(), hooks);
        // The template path names a file that no test has created yet; tests that need a template
        // create it at this path first.
        m_commands->setTemplatePath(path(QStringLiteral("itessarine.ddb")));
    }
    void cleanup()
    {
        // The commands object is built over *m_gateway, so it is destroyed before the gateway.
        m_commands.reset();
        m_gateway.reset();
        tess::Prompter::install(nullptr);
    }

    void theFileMenuItemsAreRegistered()
    {
        // Registration must run first; each of the four ids is then checked and named in the
        // failure text.
        tess::registerDatabaseFileCommands();
        for (const QString &id : {tess::MainCommands::NewDatabase, tess::MainCommands::LocalDatabase,
                                  tess::MainCommands::Backup, tess::MainCommands::Restore})
            QVERIFY2(tess::MainCommands::isRegistered(id), qPrintable(id));
    }

    // --- New ----------------------------------------------------------

    void newWithoutTemplateDoesNothing()
    {
        // With no template file, New returns false before any file dialog or message.
        QVERIFY(!m_commands->newDatabase());
        QVERIFY(m_prompter->fileDialogs.isEmpty());
        QVERIFY(m_prompter->shown.isEmpty());
    }

    void newCopiesTheTemplateAndNamesItForTheNextStart()
    {
        // A template with no Person rows, so a copy made from it is easy to tell apart from a
        // filled file.
        QVERIFY(testdb::createProgramDatabase(path(QStringLiteral("itessarine.ddb")), 0));
        const QString chosen = path(QStringLiteral("fresh.mdb"));
        m_prompter->files.enqueue(chosen);
        QVERIFY(m_commands->newDatabase());

        const auto &d = m_prompter->fileDialogs.first();
        QCOMPARE(d.title, QStringLiteral("Create new database"));
        QCOMPARE(d.filter, QStringLiteral("Database Files (*.mdb)"));
        QCOMPARE(d.defaultSuffix, QStringLiteral("mdb"));
        // The suggested name puts month and two-digit year after "tessarine", four digits in all.
        QCOMPARE(d.fileName, QStringLiteral("tessarine%1.mdb").arg(QDate::currentDate().toString(QStringLiteral("MMyy"))));
        // The dialog does not confirm overwrites; the command asks its own question instead, as
        // the next test shows.
        QVERIFY(!d.confirmOverwrite);
        QVERIFY(m_prompter->shown.isEmpty());
        QCOMPARE(testdb::readFile(chosen), testdb::readFile(path(QStringLiteral("itessarine.ddb"))));
        // The new file is only named for the next start, quoted in the ini.
        QVERIFY(iniText().contains(QStringLiteral("Database='%1'").arg(chosen)));
        QVERIFY(m_events.isEmpty()); // the running program keeps its database
    }

    void newOverAnExistingFileAsksFirst_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("no") << Answer::No;
        QTest::newRow("yes") << Answer::Yes;
    }
    // Runs once declining and once accepting the replace question.
    void newOverAnExistingFileAsksFirst()
    {
        QFETCH(Answer, answer);
        QVERIFY(testdb::createProgramDatabase(path(QStringLiteral("itessarine.ddb")), 0));
        const QString chosen = path(QStringLiteral("existing.mdb"));
        QVERIFY(testdb::createProgramDatabase(chosen, 9));
        // The file the program is working on.
        m_gateway->setConnection({QStringLiteral("1"), chosen, {}, {}, {}});
        QCOMPARE(personRowsThroughGateway(), 9);
        m_prompter->files.enqueue(chosen);
        m_prompter->answers.enqueue(answer);

        // New succeeds only when the user accepts the replacement.
        QCOMPARE(m_commands->newDatabase(), answer == Answer::Yes);
        // Never left reading a file that is no longer there.
        QCOMPARE(personRowsThroughGateway(), answer == Answer::Yes ? 0 : 9);
        QCOMPARE(m_prompter->shown.size(), 1);
        QCOMPARE(m_prompter->shown[0].text, QStringLiteral("Are you sure you want to replace existing file?"));
        QCOMPARE(m_prompter->shown[0].title, QStringLiteral("Save"));
        QCOMPARE(m_prompter->shown[0].buttons, tess::Prompter::Buttons::YesNo);
        QCOMPARE(testdb::scalar(chosen, "select count(*) from Person"), answer == Answer::Yes ? 0 : 9);
        // The Database setting is written only when the replacement went ahead.
        QCOMPARE(setting(QStringLiteral("Database")) == QStringLiteral("<none>"), answer == Answer::No);
    }

    void newOverADatabaseInUseIsRefused()
    {
        QVERIFY(testdb::createProgramDatabase(path(QStringLiteral("itessarine.ddb")), 0));
        const QString chosen = path(QStringLiteral("shared.mdb"));
        QVERIFY(testdb::createProgramDatabase(chosen, 9));
        // A separate process keeps the chosen file open until stop() is called.
        SqliteHolder otherProgram(chosen);
        QVERIFY(otherProgram.isReady());
        m_prompter->files.enqueue(chosen);
        m_prompter->answers.enqueue(Answer::Yes);

        QVERIFY(!m_commands->newDatabase());
        // Two texts: the replace question, then a refusal that names the holding process by its
        // pid.
        QCOMPARE(m_prompter->shown.size(), 2);
        QVERIFY2(m_prompter->lastText().contains(QStringLiteral("sqlite_holder (process %1)").arg(otherProgram.pid())),
                 qPrintable(m_prompter->lastText()));
        QVERIFY(otherProgram.stop());
        // Once the holder has stopped, the file still has its 9 rows, so nothing was copied over
        // it.
        QCOMPARE(testdb::scalar(chosen, "select count(*) from Person"), 9);
        QCOMPARE(setting(QStringLiteral("Database")), QStringLiteral("<none>"));
    }

    void newWithTheTemplateItselfCopiesNothing()
    {
        const QString tpl = path(QStringLiteral("itessarine.ddb"));
        QVERIFY(testdb::createProgramDatabase(tpl, 2));
        m_prompter->files.enqueue(tpl);
        // Choosing the template itself replaces nothing, so no question is asked; the file is only
        // named in the ini.
        QVERIFY(m_commands->newDatabase());
        QVERIFY(m_prompter->shown.isEmpty());
        QVERIFY(iniText().contains(QStringLiteral("Database='%1'").arg(tpl)));
    }

    // --- Local Database file ------------------------------------------

    // A login belongs to one database: the same name in the chosen file
    // may be another person's, so the user is logged out before the switch
    // (and the main window asks for the new file's login after it).
    void connectSwitchesTheGatewayAfterLeavingTheLogin()
    {
        const QString chosen = path(QStringLiteral("other.mdb"));
        // The chosen file has its own users, so a login made in another database does not carry
        // over.
        QVERIFY(testdb::createProgramDatabase(chosen, 4, {QStringLiteral("clerk"), QStringLiteral("ADMIN")}));
        setSetting(QStringLiteral("Web"), QStringLiteral("1"));
        // Web mode is on in both the ini and the gateway; connecting to a local file turns both
        // off.
        m_gateway->setWebMode(true);
        m_prompter->files.enqueue(chosen);

        QVERIFY(m_commands->connectLocalFile());
        QCOMPARE(m_prompter->fileDialogs.first().title, QStringLiteral("Open"));
        QCOMPARE(m_prompter->fileDialogs.first().filter, QStringLiteral("MS Access Files (*.mdb)"));
        // The open dialog proposes tessarine.mdb in the program folder.
        QCOMPARE(m_prompter->fileDialogs.first().fileName, path(QStringLiteral("tessarine.mdb")));
        // A connect writes the path bare and ending the line, unlike New's quoted form.
        QVERIFY(iniText().contains(QStringLiteral("Database=%1\n").arg(chosen)));
        QCOMPARE(setting(QStringLiteral("Web")), QStringLiteral("0"));
        QVERIFY(!m_gateway->webMode());
        QCOMPARE(m_gateway->connection().kind, QStringLiteral("1"));
        QCOMPARE(m_gateway->connection().database, chosen);
        QCOMPARE(personRowsThroughGateway(), 4);
        // The login is left before the gateway switches, and the switch is reported once with the
        // chosen path.
        QCOMPARE(m_events, (QStringList{QStringLiteral("leave"), chosen}));
    }

    void connectRefusesAFileThatIsNoDatabaseOfOurs()
    {
        const QString chosen = path(QStringLiteral("letter.mdb"));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Plain text under an .mdb name, so the extension alone does not make it a database.
        f.write("Dear Sir");
        f.close();
        m_prompter->files.enqueue(chosen);
        QVERIFY(!m_commands->connectLocalFile());
        // One message naming the file; the ini and the hooks are left untouched.
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY(m_prompter->lastText().contains(QStringLiteral("letter.mdb")));
        QCOMPARE(setting(QStringLiteral("Database")), QStringLiteral("<none>"));
        QVERIFY(m_events.isEmpty());
        // The file queue is now empty, so the dialog counts as cancelled: false with no further
        // message.
        QVERIFY(!m_commands->connectLocalFile()); // cancelled: nothing at all
        QCOMPARE(m_prompter->shown.size(), 1);
    }

    // --- Backup -------------------------------------------------------

    void backupWithoutDatabaseSaysSo()
    {
        QVERIFY(!m_commands->backup());
        // With no Database setting and no gateway connection, Backup gives this one fixed text and
        // opens no dialog.
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral(" Can not find a current database!Use Menu item 'Connect'")});
        QVERIFY(m_prompter->fileDialogs.isEmpty());
    }

    void backupOfAFileWithoutMdbInItsNameSaysSo()
    {
        const QString db = path(QStringLiteral("data.sqlite"));
        QVERIFY(testdb::createProgramDatabase(db, 1));
        setSetting(QStringLiteral("Database"), db);
        // A database path without "mdb" in its name is refused with a message naming it, before
        // any dialog.
        QVERIFY(!m_commands->backup());
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY(m_prompter->lastText().contains(db));
        QVERIFY(m_prompter->fileDialogs.isEmpty());
    }

    void backupPacksTheDatabaseAndRemembersTheArchive()
    {
        const QString db = path(QStringLiteral("tessarine.mdb"));
        QVERIFY(testdb::createProgramDatabase(db, 6));
        // DatabaseC holds the last archive path in quotes; the dialog below opens in its folder
        // with its file name.
        setSetting(QStringLiteral("DatabaseC"), QStringLiteral("'%1'").arg(path(QStringLiteral("old/last.zip"))));
        const QString archive = path(QStringLiteral("backup.zip"));
        m_prompter->files.enqueue(archive);

        QVERIFY(m_commands->backup());
        const auto &d = m_prompter->fileDialogs.first();
        QCOMPARE(d.title, QStringLiteral("Backup current database As"));
        QCOMPARE(d.filter, QStringLiteral("Zip Files (*.zip)"));
        QCOMPARE(d.defaultSuffix, QStringLiteral("zip"));
        QCOMPARE(d.directory, path(QStringLiteral("old")));
        QCOMPARE(d.fileName, QStringLiteral("last.zip"));
        QVERIFY(!d.confirmOverwrite);
        // Done is said, as a restore says it.
        QCOMPARE(m_prompter->texts(), QStringList{db + QStringLiteral(" Backed up Successfully to ") + archive});
        // The archive holds a single entry named by the database's file name only.
        QCOMPARE(testdb::zipEntries(archive), QStringList{QStringLiteral("tessarine.mdb")});
        // The new archive path replaces the remembered one.
        QVERIFY(iniText().contains(QStringLiteral("DatabaseC='%1'").arg(archive)));
    }

    void backupIntoAnExistingArchiveAsksAndReplacesTheEntry_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("no") << Answer::No;
        QTest::newRow("yes") << Answer::Yes;
    }
    void backupIntoAnExistingArchiveAsksAndReplacesTheEntry()
    {
        QFETCH(Answer, answer);
        const QString db = path(QStringLiteral("tessarine.mdb"));
        QVERIFY(testdb::createProgramDatabase(db, 6));
        const QString archive = path(QStringLiteral("backup.zip"));
        // An archive that already holds a stale copy of the database and one other entry.
        QVERIFY(testdb::writeZip(archive, {{"tessarine.mdb", "stale"}, {"other.txt", "kept"}}));
        m_prompter->files.enqueue(archive);
        m_prompter->answers.enqueue(answer);

        QCOMPARE(m_commands->backup(), answer == Answer::Yes);
        QCOMPARE(m_prompter->texts().first(), QStringLiteral("Are you sure you want to replace existing file?"));
        // Only an accepted question is followed by the success text.
        QCOMPARE(m_prompter->texts().size(), answer == Answer::Yes ? 2 : 1);
        QCOMPARE(m_prompter->shown[0].title, QStringLiteral("Save"));
        // Either way both entries remain in their order; only the database entry's bytes may
        // change.
        QCOMPARE(testdb::zipEntries(archive), (QStringList{QStringLiteral("tessarine.mdb"), QStringLiteral("other.txt")}));
        QCOMPARE(testdb::zipEntry(archive, QStringLiteral("other.txt")), QByteArray("kept"));
        QCOMPARE(testdb::zipEntry(archive, QStringLiteral("tessarine.mdb")) == "stale", answer == Answer::No);
        // DatabaseC is written only when the backup went ahead.
        QCOMPARE(setting(QStringLiteral("DatabaseC")) == QStringLiteral("<none>"), answer == Answer::No);
    }

    void backupHoldsTheDatabaseInUse()
    {
        // "New" has named the file of the next start; the program still works
        // on the one it opened, and that is what the backup must hold.
        const QString inUse = path(QStringLiteral("office.mdb"));
        const QString next = path(QStringLiteral("fresh.mdb"));
        QVERIFY(testdb::createProgramDatabase(inUse, 7));
        QVERIFY(testdb::createProgramDatabase(next, 0));
        // The gateway's connection is to inUse, while the ini names next.
        m_gateway->setConnection({QStringLiteral("1"), inUse, {}, {}, {}});
        setSetting(QStringLiteral("Database"), QStringLiteral("'%1'").arg(next));
        const QString archive = path(QStringLiteral("backup.zip"));
        m_prompter->files.enqueue(archive);

        QVERIFY(m_commands->backup());
        // The archive entry comes from the gateway's file, not from the file the settings name.
        QCOMPARE(testdb::zipEntries(archive), QStringList{QStringLiteral("office.mdb")});
    }

    void backupInWebModeSaysWhereTheDatabaseIs()
    {
        // The local file the settings name is not the database in use.
        QVERIFY(testdb::createProgramDatabase(path(QStringLiteral("tessarine.mdb")), 2));
        // In web mode Backup refuses before any dialog and says the data is on the web database
        // server.
        m_gateway->setWebMode(true);
        QVERIFY(!m_commands->backup());
        QVERIFY(m_prompter->fileDialogs.isEmpty());
        QVERIFY2(m_prompter->lastText().contains(QStringLiteral("web database server")), qPrintable(m_prompter->lastText()));
    }

    void backupOntoTheDatabaseItselfOnlyRemembersThePath()
    {
        const QString db = path(QStringLiteral("tessarine.mdb"));
        QVERIFY(testdb::createProgramDatabase(db, 3));
        const QByteArray before = testdb::readFile(db);
        // The archive chosen is the database file itself.
        m_prompter->files.enqueue(db);
        QVERIFY(m_commands->backup());
        // The file is left byte for byte as it was; only DatabaseC records the path.
        QCOMPARE(testdb::readFile(db), before);
        QVERIFY(iniText().contains(QStringLiteral("DatabaseC='%1'").arg(db)));
    }

    // --- Restore ------------------------------------------------------

    void restoreRefusesArchivesWithoutADatabaseFirst_data()
    {
        QTest::addColumn<QList<testdb::Entry>>("entries");
        QTest::addColumn<QString>("message");
        using L = QList<testdb::Entry>;
        // A database must be the first entry: an archive with none, or with a text file first,
        // counts as empty.
        QTest::newRow("empty") << L{} << "Backup file is empty!";
        QTest::newRow("text first") << L{{"readme.txt", "x"}, {"tessarine.mdb", "y"}} << "Backup file is empty!";
        // Entry names that climb out of the folder or are absolute are refused and quoted in the
        // message.
        QTest::newRow("parent folder") << L{{"../x.mdb", "y"}} << "\"../x.mdb\"";
        QTest::newRow("absolute") << L{{"/abs/x.mdb", "y"}} << "\"/abs/x.mdb\"";
    }
    void restoreRefusesArchivesWithoutADatabaseFirst()
    {
        QFETCH(QList<testdb::Entry>, entries);
        QFETCH(QString, message);
        const QString archive = path(QStringLiteral("in.zip"));
        QVERIFY(testdb::writeZip(archive, entries));
        m_prompter->files.enqueue(archive);
        QVERIFY(!m_commands->restore());
        // Each refusal comes after the open dialog and before any save dialog.
        QCOMPARE(m_prompter->fileDialogs.size(), 1); // no save dialog
        QCOMPARE(m_prompter->fileDialogs[0].title, QStringLiteral("Restore  database from backup file"));
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY2(m_prompter->lastText().contains(message), qPrintable(m_prompter->lastText()));
    }

    void restoreRoundTripOverTheCurrentDatabase()
    {
        const QString db = path(QStringLiteral("tessarine.mdb"));
        QVERIFY(testdb::createProgramDatabase(db, 25));
        setSetting(QStringLiteral("Database"), db);
        m_gateway->setConnection({QStringLiteral("1"), db, {}, {}, {}});
        const QString archive = path(QStringLiteral("C_tessarine.zip"));
        m_prompter->files.enqueue(archive);
        // Backup writes C_tessarine.zip with all 25 rows and remembers it in DatabaseC.
        QVERIFY(m_commands->backup());
        // Cleared so texts() below holds only what Restore shows.
        m_prompter->shown.clear();

        tess::DataStatus status;
        QSqlQuery change(m_gateway->database(&status));
        QVERIFY2(status.ok, qPrintable(status.description));
        // Leaves 5 of the 25 rows, so the restored count of 25 proves that the archive's copy came
        // back.
        QVERIFY(change.exec(QStringLiteral("delete from Person where PKey > 5")));
        // Finishing releases the statement, so the query is no longer active on the file while
        // Restore replaces it.
        change.finish();
        QCOMPARE(personRowsThroughGateway(), 5);

        // Cleared so index 0 is Restore's open dialog and index 1 its save dialog.
        m_prompter->fileDialogs.clear();
        m_prompter->files.enqueue(archive);
        m_prompter->files.enqueue(db);
        m_prompter->answers.enqueue(Answer::Yes);
        QVERIFY(m_commands->restore());
        const auto &save = m_prompter->fileDialogs[1];
        // The open dialog is prefilled with the archive remembered by the Backup above.
        QCOMPARE(m_prompter->fileDialogs[0].fileName, QStringLiteral("C_tessarine.zip")); // remembered by Backup
        QCOMPARE(save.title, QStringLiteral("Restore database As"));
        QCOMPARE(save.filter, QStringLiteral("MS Access Files (*.mdb)"));
        // The save dialog proposes the entry's name in the program folder.
        QCOMPARE(save.fileName, QStringLiteral("tessarine.mdb"));
        QCOMPARE(save.directory, m_dir->path());
        QVERIFY(!save.confirmOverwrite);
        QCOMPARE(m_prompter->texts(), (QStringList{QStringLiteral("Are you sure you want to replace current database?"),
                                                   archive + QStringLiteral(" Restored Successfully to ") + db}));
        // The program's next read sees the restored rows.
        QCOMPARE(personRowsThroughGateway(), 25);
        QCOMPARE(setting(QStringLiteral("Database")), db); // no setting changed
    }

    void restoreDeclinedOrRefusedLeavesTheTarget_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message"); // empty: the question only
        QTest::addColumn<bool>("heldElsewhere"); // another program has the target open
        // Declined: the target is untouched and only the question is shown.
        QTest::newRow("declined") << QByteArray() << Answer::No << QString() << false;
        // The archive entry is plain text, so the replacement must fail after the user has agreed.
        QTest::newRow("not a database") << QByteArray("just text") << Answer::Yes << " Restored Not Successfull "
                                        << false;
        // A real database entry, but the target is held open by another process.
        QTest::newRow("open in another program") << QByteArray() << Answer::Yes << " Restored Not Successfull "
                                                 << true;
    }
    void restoreDeclinedOrRefusedLeavesTheTarget()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        QFETCH(bool, heldElsewhere);
        const QString target = path(QStringLiteral("target.mdb"));
        QVERIFY(testdb::createProgramDatabase(target, 8));
        std::unique_ptr<SqliteHolder> otherProgram;
        if (heldElsewhere) {
            otherProgram = std::make_unique<SqliteHolder>(target);
            QVERIFY(otherProgram->isReady());
        }
        const QByteArray before = testdb::readFile(target);
        QByteArray entry = contents;
        // Rows with empty contents get a real one-row database, built in a subfolder so its entry
        // name is tessarine.mdb.
        if (entry.isEmpty()) {
            const QString src = path(QStringLiteral("src/tessarine.mdb"));
            QDir().mkpath(path(QStringLiteral("src")));
            QVERIFY(testdb::createProgramDatabase(src, 1));
            entry = testdb::readFile(src);
        }
        const QString archive = path(QStringLiteral("in.zip"));
        QVERIFY(testdb::writeZip(archive, {{"tessarine.mdb", entry}}));
        m_prompter->files.enqueue(archive);
        m_prompter->files.enqueue(target);
        m_prompter->answers.enqueue(answer);

        // Every row ends with Restore returning false.
        QVERIFY(!m_commands->restore());
        // The target keeps its exact bytes whether the user declined or the restore failed.
        QCOMPARE(testdb::readFile(target), before);
        QCOMPARE(m_prompter->shown[0].text, QStringLiteral("Are you sure you want to replace current database?"));
        if (message.isEmpty()) {
            QCOMPARE(m_prompter->shown.size(), 1);
        } else {
            QCOMPARE(m_prompter->shown.size(), 2);
            // The failure text starts with the archive path and the fixed phrase, then says that
            // the target was left as it was.
            QVERIFY(m_prompter->lastText().startsWith(archive + message));
            QVERIFY(m_prompter->lastText().contains(target + QStringLiteral(" was left as it was.")));
        }
        if (otherProgram) {
            // When the target is held, the failure text names the holding process by its pid.
            QVERIFY2(m_prompter->lastText().contains(QStringLiteral("sqlite_holder (process %1)").arg(otherProgram->pid())),
                     qPrintable(m_prompter->lastText()));
            QVERIFY(otherProgram->stop());
            // After the holder stops, the target still has its 8 rows.
            QCOMPARE(testdb::scalar(target, "select count(*) from Person"), 8);
        }
    }
};

// Creates the application and runs every private slot, with init before and cleanup after each
// one.
QTEST_MAIN(TestDatabaseFileCommands)
#include "tst_DatabaseFileCommands.moc"
