// The exports of a workstation in web mode: the rows come from the web
// database server's recordsets, handed over row by row.
#include "WebDbFixture.h"

#include "../../core/import/ImportTestData.h"

#include "core/export/CsvWriter.h"
#include "core/export/RecordExport.h"
#include "core/export/RecordFiles.h"
#include "core/import/CalendarReader.h"
#include "core/import/VCardReader.h"

#include <QBuffer>

using namespace tess;
using namespace tess::webtest;

class tst_WebExports : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void personsEventsAndCsv()
    {
        // Logs on as admin; the client's gateway is used for the inserts and for every export
        // below.
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        DataGateway &g = c.gateway;
        const QDateTime start(QDate(2026, 3, 3), QTime(10, 0));
        // insertRow returns the new row's key, checked to be positive and reused for the
        // participant link.
        const int ann = insertRow(g, "Person", {{"FirstName", "Ann, \"Annie\""}, {"LastName", "Lee 🙂"},
                                          {"Fullname", "Ann Lee"}, {"EmailAddress", "ann@x.org"},
                                          {"Birthday", QDateTime(QDate(1980, 2, 29), QTime(0, 0))}});
        QVERIFY(ann > 0);
        QVERIFY(insertRow(g, "Person", {{"FirstName", "Bob"}, {"LastName", "Zürich;x"}}) > 0);
        const int meet = insertRow(g, "Calendar", {{"ESubject", "Meet; now"}, {"StartDate", start},
                                             {"FinishDate", start.addSecs(3600)}});
        QVERIFY(meet > 0);
        QVERIFY(insertRow(g, "Calendar", {{"ESubject", "Another"}, {"StartDate", start}}) > 0);
        QVERIFY(insertRow(g, "CalParticipant", {{"CalendarKey", meet}, {"PersonKey", ann}}) > 0);

        QString error;
        QBuffer cards;
        cards.open(QIODevice::WriteOnly);
        // With a null key list both persons inserted here are written.
        QVERIFY2(RecordFiles::writePersons(g, nullptr, cards, &error), qPrintable(error));
        const VCardReader::Result persons = VCardReader::read(cards.data());
        QCOMPARE(persons.contacts.size(), 2);
        QCOMPARE(persons.contacts[0].firstName, QStringLiteral("Ann, \"Annie\""));
        QCOMPARE(persons.contacts[0].birthday, QDate(1980, 2, 29));
        QCOMPARE(persons.contacts[1].lastName, QStringLiteral("Zürich;x"));

        QVector<qint64> keys;
        // The server stamps the events with the administrator's key: the
        // events of someone else whose person takes part in one.
        QVERIFY(RecordExport::eventKeysOf(g, 99999, ann, &keys));
        // Only "meet" has a participant, so "Another" is not among the keys.
        QCOMPARE(keys, QVector<qint64>{meet});
        QBuffer ics;
        ics.open(QIODevice::WriteOnly);
        // Passing the key vector limits the export to those events.
        QVERIFY2(RecordFiles::writeEvents(g, &keys, ics, &error), qPrintable(error));
        const CalendarReader::Result events = CalendarReader::read(ics.data());
        QCOMPARE(events.events.size(), 1);
        QCOMPARE(events.events[0].summary, QStringLiteral("Meet; now"));
        QCOMPARE(events.events[0].start, start);
        QCOMPARE(events.events[0].attendees.value(0).email, QStringLiteral("ann@x.org"));

        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        // The writer is driven as begin with the header, one addField per value with its field
        // type, endRow per row, and finish to report errors.
        CsvWriter writer(csv);
        writer.begin({QStringLiteral("Name"), QStringLiteral("Birthday")});
        // readRows calls the lambda once per row; returning true keeps the rows coming. With
        // RowValues::DatesAsText the birthday arrives as text and is written as 1980-02-29.
        QVERIFY(g.readRows(
            QStringLiteral("select LastName, Birthday from Person order by PKey"),
            [&](const StreamRow &row) {
                writer.addField(row.value(0), row.field(0).type);
                writer.addField(row.value(1), row.field(1).type);
                writer.endRow();
                return true;
            },
            RowValues::DatesAsText));
        QVERIFY(writer.finish(&error));
        // A UTF-8 byte order mark, then CRLF line ends. "Zürich;x" stays unquoted since the
        // semicolon is not the separator, and Bob's missing birthday leaves an empty last field.
        QCOMPARE(csv.data(), QByteArray("\xEF\xBB\xBF" "Name,Birthday\r\nLee 🙂,1980-02-29\r\nZürich;x,\r\n"));
    }
};

QTEST_MAIN(tst_WebExports)
#include "tst_WebExports.moc"
