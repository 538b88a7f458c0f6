// The imports of a workstation in web mode: records they add through the
// server are linked to what refers to them, as they are locally.
#include "WebDbFixture.h"

#include "../../core/import/ImportTestData.h"

#include "core/import/EmailImporter.h"
#include "core/import/RecordImporters.h"

#include <QTemporaryDir>

using namespace tess;
using namespace tess::webtest;

class tst_WebImports : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void contactsLinkTheirNewCompany()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        VCardContact ann;
        ann.firstName = QStringLiteral("Ann");
        ann.lastName = QStringLiteral("Lee");
        ann.companyName = QStringLiteral("Acme");
        VCardContact bob = ann;
        bob.firstName = QStringLiteral("Bob");
        // Both contacts name "Acme"; the first import creates the company and the second must find
        // it rather than add another.
        const ImportSummary s = ContactImporter(c.gateway, {}).run({ann, bob});
        QCOMPARE(s.imported, 2);
        const int acme = queryInt(c.gateway, QStringLiteral("select PKey from Company where CompanyName='Acme'"));
        QVERIFY(acme > 0);
        // A single Company row shows no duplicate was made.
        QCOMPARE(queryInt(c.gateway, QStringLiteral("select count(*) from Company")), 1);
        QCOMPARE(queryInt(c.gateway, QStringLiteral("select count(*) from Person where CompanyKey=%1").arg(acme)), 2);
    }

    void mailLinksTheNewPersons()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        QTemporaryDir files;
        QVector<MailItem> items;
        // Two mails with the same sender and recipient but different Message-IDs, so both are
        // imported as separate documents.
        for (int i = 0; i < 2; ++i) {
            const QString path = files.filePath(QStringLiteral("%1.eml").arg(i));
            QVERIFY(writeFile(path, "From: \"Ann Lee\" <ann@x.org>\r\nTo: Bob Stone <bob@y.org>\r\nSubject: Offer\r\n"
                                    "Message-ID: <m" + QByteArray::number(i) + "@x.org>\r\n\r\nHello\r\n"));
            items.append({QStringLiteral("%1.eml").arg(i), path});
        }
        EmailImportOptions o;
        // With addPersons set, unknown senders and recipients are added as persons, found below by
        // their last names.
        o.addPersons = true;
        EmailImporter importer(c.gateway, o);
        importer.importItems(items);
        QCOMPARE(importer.summary().imported, 2);
        const int ann = queryInt(c.gateway, QStringLiteral("select PKey from Person where LastName='Lee'"));
        const int bob = queryInt(c.gateway, QStringLiteral("select PKey from Person where LastName='Stone'"));
        QVERIFY(ann > 0 && bob > 0);
        QCOMPARE(queryInt(c.gateway, QStringLiteral("select count(*) from Person")), 2); // the second mail finds them
        // Both documents point from Ann as sender to Bob as recipient.
        QCOMPARE(queryInt(c.gateway,
                          QStringLiteral("select count(*) from Document where PersonFrom=%1 and PersonTo=%2").arg(ann).arg(bob)),
                 2);
    }

    void eventsLinkTheirParticipants()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        const int ann = insertRow(c.gateway, QStringLiteral("Person"),
                                  {{QStringLiteral("LastName"), QStringLiteral("Lee")},
                                   {QStringLiteral("EmailAddress"), QStringLiteral("ann@x.org")}});
        QVERIFY(ann > 0);
        CalendarEvent e;
        e.summary = QStringLiteral("Review");
        e.start = QDateTime(QDate(2026, 3, 3), QTime(10, 0));
        e.attendees = {{QStringLiteral("Ann"), QStringLiteral("ann@x.org")}};
        QCOMPARE(EventImporter(c.gateway, 1).run({e}).imported, 1);
        const int event = queryInt(c.gateway, QStringLiteral("select PKey from Calendar"));
        QVERIFY(event > 0);
        // The participant row for Ann must point at the event the import created.
        QCOMPARE(queryInt(c.gateway, QStringLiteral("select CalendarKey from CalParticipant where PersonKey=%1").arg(ann)),
                 event);
    }
};

QTEST_GUILESS_MAIN(tst_WebImports)
#include "tst_WebImports.moc"
