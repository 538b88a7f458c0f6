// The list window's "Export...": what the grid shows to CSV, persons to
// vCard, and a file that cannot be written.
#include "../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "ui/export/ListExport.h"
#include "core/import/VCardReader.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tess;

// Fixture for the list window's Export command: each test gets a fresh temporary database and a
// scripted prompter that answers file dialogs from a queue and records every message shown.
class tst_ListExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    // Kept as a member so tests can queue the path the save dialog returns and then read back the
    // texts and file-dialog filters the export produced.
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // Opens a Person list at a fixed size and shows it; the tests then wait on rowCount with
    // QTRY_COMPARE, so rows may load after this returns.
    std::unique_ptr<ListWindow> openPersons()
    {
        auto w = std::make_unique<ListWindow>();
        w->setKind(RecordKind::Person);
        w->resize(900, 600);
        w->show();
        return w;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Registered before any window opens so the Export button has a handler; cleanup resets
        // ListWindowHooks' exportList so no later test inherits it.
        registerExportCommands();
        // Ann's first name holds a comma and double quotes to exercise CSV quoting and the vCard
        // round trip; Bob has no phone or e-mail.
        m_db->exec(QStringLiteral("insert into Person (PKey, FirstName, LastName, Phone, EmailAddress, Categories, cType, CompanyKey) "
                                  "values (1, 'Ann, \"Annie\"', 'Lee', '555-1', 'ann@x.org', 0, 0, 0), "
                                  "(2, 'Bob', 'Lane', NULL, NULL, 0, 0, 0)"));
    }
    void cleanup()
    {
        ListWindowHooks::instance().exportList = {};
        Prompter::install(nullptr);
        m_db.reset();
    }

    void csvOfWhatTheGridShows()
    {
        auto w = openPersons();
        QTRY_COMPARE(w->rowCount(), 2);
        auto *button = w->findChild<QToolButton *>(QStringLiteral("cmdExport"));
        QVERIFY(button && button->isVisible());
        VERIFY_ACCESSIBLE(w.get());
        // The user hid the phone column and sorted by last name, descending.
        QHeaderView *header = w->grid()->horizontalHeader();
        // Finds the Phone column by its heading, so the test does not depend on column order;
        // phone > 0 only asserts that it is not the first column.
        int phone = -1;
        for (int c = 0; c < w->gridModel()->columnCount(); ++c) {
            if (w->gridModel()->headerData(c, Qt::Horizontal).toString() == u"Phone")
                phone = c;
        }
        QVERIFY(phone > 0);
        header->hideSection(phone);
        // Expected order below is Lee before Lane, which is descending by last name, so Ann's row
        // comes first.
        w->sortByColumn(3);
        const QString path = m_db->m_home.filePath(QStringLiteral("persons.csv"));
        // The queued path is what the export's save dialog returns when the button is clicked.
        m_prompter->files.enqueue(path);
        button->click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Only visible columns are written, so the hidden Phone column is absent here but present
        // in the empty-list test. Rows end in CRLF, so splitting on '\n' leaves a trailing '\r'.
        QCOMPARE(lines.value(0), QByteArray("\xEF\xBB\xBF" "First Name,Middle Name,Last Name\r"));
        // A field with a comma or quote is wrapped in quotes with its inner quotes doubled, and
        // the empty middle name gives the ",," between the first and last names.
        QCOMPARE(lines.value(1), QByteArray("\"Ann, \"\"Annie\"\"\",,Lee\r"));
        QCOMPARE(lines.value(2), QByteArray("Bob,,Lane\r"));
        // One save dialog offers both formats; the vCard test below shows that a .vcf path alone
        // makes write produce cards.
        QCOMPARE(m_prompter->fileDialogs.last().filter, QStringLiteral("CSV files (*.csv);;vCard files (*.vcf)"));
    }

    void personsAsVCard()
    {
        auto w = openPersons();
        QTRY_COMPARE(w->rowCount(), 2);
        const QString path = m_db->m_home.filePath(QStringLiteral("persons.vcf"));
        QString error;
        // Calls write directly with no dialog; on failure, error holds the message printed by
        // QVERIFY2.
        QVERIFY2(ListExport::write(*w, path, &error), qPrintable(error));
        const VCardReader::Result read = VCardReader::readFile(path);
        QCOMPARE(read.contacts.size(), 2);
        // The comma and quotes survive writing and re-reading as a vCard.
        QCOMPARE(read.contacts[0].firstName, QStringLiteral("Ann, \"Annie\""));
        QCOMPARE(read.contacts[0].email, QStringLiteral("ann@x.org"));
    }

    // An empty list (the grid's one empty row shows the columns) writes
    // the headings alone, and no cards: not every person, and no row of
    // nothing.
    void anEmptyListWritesNoRows()
    {
        // The table is emptied before the window opens and a row is added afterwards, so the
        // export must follow what the grid shows rather than query the table again.
        m_db->exec(QStringLiteral("delete from Person"));
        auto w = openPersons();
        m_db->exec(QStringLiteral("insert into Person (PKey, FirstName, LastName, Categories, cType, CompanyKey) "
                                  "values (3, 'Late', 'Comer', 0, 0, 0)"));
        QString error;
        const QString csv = m_db->m_home.filePath(QStringLiteral("nobody.csv"));
        QVERIFY2(ListExport::write(*w, csv, &error), qPrintable(error));
        const QString vcf = m_db->m_home.filePath(QStringLiteral("nobody.vcf"));
        QVERIFY2(ListExport::write(*w, vcf, &error), qPrintable(error));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Nothing is hidden here, so all four headings appear, followed by one CRLF and no data
        // row.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF" "First Name,Middle Name,Last Name,Phone\r\n"));
        // The .vcf file is still created, but with zero bytes.
        QCOMPARE(QFileInfo(vcf).size(), 0);
    }

    void unwritableFileIsReported()
    {
        auto w = openPersons();
        QTRY_COMPARE(w->rowCount(), 2);
        // The folder does not exist, so the file cannot be opened for writing.
        const QString path = m_db->m_home.filePath(QStringLiteral("missing/folder/x.csv"));
        m_prompter->files.enqueue(path);
        w->findChild<QToolButton *>(QStringLiteral("cmdExport"))->click();
        // The failure is reported through the prompter with the path in the message, and no file
        // is left behind.
        QVERIFY(m_prompter->lastText().startsWith(QStringLiteral("The list was not exported to ") + path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(tst_ListExport)
#include "tst_ListExport.moc"
