// The users editor in web mode, against a real tessarine-webdb (SQLite, and
// PostgreSQL when the test server runs): the server never sends the stored
// password, so the editor must work without it and send a typed one for the
// server to hash.
#include "../WebEditorSession.h"

#include "ui/app/users/UserEdit.h"
#include "ui/widgets/PersonPicker.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

using namespace tess;
using namespace tess::webtest;

// Drives the users editor against a running web database, logged on as its administrator. Each
// test first logs on through the session, which also adds a Person row that the stubbed person
// picker then returns. The test then opens a UserEdit on a key, types into its named boxes and
// saves. Results are checked from outside the editor: a fresh Client logs on with the user's
// password, a plain HTTP GET fetches the calendar feed address, and a query goes straight to the
// fixture. The scripted prompter records every message the editor shows, so an empty list of texts
// means the save asked nothing.
class tst_UserEditWeb : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    // Passed to the setup macro below; it holds the queued answers and the texts of the prompts
    // shown during a test.
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();
    WebEditorSession m_admin;
    // Key of the Person row made by the last logOnAsAdministrator; 0 until then.
    int m_person = 0;

    // The administrator's workstation: the editor's gateway in web mode.
    void logOnAsAdministrator()
    {
        QVERIFY(m_admin.logOnAsAdministrator(m_web));
        Recordset person;
        // PKey = 0 is used to open the table's columns without loading rows, ready for addNew.
        QVERIFY(m_admin.gateway().openRecordset(person, "select * from Person where PKey = 0"));
        person.addNew();
        person.setValue("LastName", "Webber");
        QVERIFY(m_admin.gateway().saveRecordset(person));
        // The key is read after the save, once the new row has one.
        m_person = person.value("PKey").toInt();
        // The stub ignores its arguments and answers with this person, so any click on cmdPerson
        // picks it.
        personPicker() = [this](qint64, QWidget *) { return qint64(m_person); };
    }

    // Key 0 opens a new record, as newUserOverTheWeb does. The caller owns the window, which
    // closes when the pointer goes out of scope.
    std::unique_ptr<UserEdit> open(qint64 key)
    {
        auto e = std::make_unique<UserEdit>();
        e->setRequest(EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }
    static void type(UserEdit &e, const char *name, const QString &text)
    {
        QLineEdit *box = e.findChild<QLineEdit *>(name);
        // Selecting first makes the keys replace the box's text instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // A separate client with its own logon, so the password is checked by the server and not
    // through the administrator's session.
    bool logsOn(const QString &user, const QString &password)
    {
        Client c(m_web.base);
        return c.logon(user, password);
    }
    // Returns 0 unless exactly one user is named clerk.
    int clerkKey()
    {
        Recordset rs;
        if (!m_admin.gateway().openRecordset(rs, "select PKey from users where UserName = 'clerk'") || rs.recordCount() != 1)
            return 0;
        return rs.value(0).toInt();
    }

    // Blocks in a local loop until the reply finishes or 10 seconds pass. An unfinished reply has
    // no status attribute, so toInt gives 0 and the caller's comparison fails.
    static int statusOf(const QString &address)
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(address))));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void cleanupTestCase()
    {
        // Resets the global picker stub and list environment so they do not outlive the test run.
        personPicker() = nullptr;
        ListEnvironment::instance() = {};
    }

    void existingUserKeepsOrChangesThePassword()
    {
        logOnAsAdministrator();
        const int clerk = clerkKey();
        QVERIFY(clerk > 0);
        {
            auto e = open(clerk);
            QVERIFY(e->isEnabled());
            QCOMPARE(e->findChild<QLineEdit *>("txtUserName")->text(), QStringLiteral("clerk"));
            // The server sends no stored password, so the box opens empty.
            QVERIFY(e->findChild<QLineEdit *>("txtPassword")->text().isEmpty());
            // Picks m_person; saving with the password box still empty must keep the old password.
            e->findChild<QToolButton *>("cmdPerson")->click();
            QVERIFY(e->save());
        }
        QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'|')));
        QVERIFY(logsOn("clerk", kClerkPassword));
        // The picked person was stored on the user row.
        QCOMPARE(m_web.count("select PersonKey from users where UserName = 'clerk'"), m_person);
        {
            auto e = open(clerk);
            // A typed password is sent for the server to hash; after that only the new one logs
            // on.
            type(*e, "txtPassword", "changed over the web");
            QVERIFY(e->save());
        }
        QVERIFY(logsOn("clerk", "changed over the web"));
        QVERIFY(!logsOn("clerk", kClerkPassword));
    }

    // The administrator makes a user's calendar feed from the editor: the
    // address shows and the feed answers there; a second renewal, asked
    // first, makes the first address stop working.
    void feedAddressFromTheEditor()
    {
        logOnAsAdministrator();
        auto e = open(clerkKey());
        QVERIFY(e->findChild<QWidget *>("fraFeed")->isVisible());
        auto *url = e->findChild<QLineEdit *>("txtFeedUrl");
        QVERIFY(!url->isVisible());
        // The first renewal asks nothing, since no address exists yet and no answer is queued.
        e->findChild<QPushButton *>("cmdFeedRenew")->click();
        const QString first = url->text();
        QVERIFY2(first.startsWith(m_web.base + "feeds/") && first.endsWith("/calendar.ics"), qPrintable(first));
        QVERIFY(url->isVisible());
        QCOMPARE(statusOf(first), 200);

        // The second renewal asks before replacing; the queued Yes lets it go ahead.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        e->findChild<QPushButton *>("cmdFeedRenew")->click();
        QVERIFY(url->text() != first);
        QCOMPARE(statusOf(url->text()), 200);
        QCOMPARE(statusOf(first), 404);
        QCOMPARE(m_prompter->texts(), QStringList{"The current feed address stops working. Renew it?"});
    }

    void newUserOverTheWeb()
    {
        logOnAsAdministrator();
        {
            auto e = open(0);
            type(*e, "txtUserName", "webuser");
            type(*e, "txtPassword", "typed pw");
            e->findChild<QToolButton *>("cmdPerson")->click();
            QVERIFY(e->save());
            // The save gave the new user a key.
            QVERIFY(e->recordKey() > 0);
        }
        QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join(u'|')));
        QVERIFY(logsOn("webuser", "typed pw"));
    }
};

QTEST_MAIN(tst_UserEditWeb)
#include "tst_UserEditWeb.moc"
