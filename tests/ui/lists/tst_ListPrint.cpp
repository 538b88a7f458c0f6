// A printed list shows each cell as the list grid shows it.
#include "ScriptedPrompter.h"

#include "core/app/settings/ProgramFolder.h"
#include "core/data/Recordset.h"
#include "core/reports/ListCellText.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/reports/PrinterControl.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;

// Prints a one-record recordset to a PDF, reads the PDF back as text through pdftotext and checks
// that the cells match the grid's cell text.
class tst_ListPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The PDF can only be checked as extracted text, so the test is skipped when pdftotext is
        // not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed");
        // A fixed British locale makes the expected short date the same on every machine that runs
        // the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        ProgramFolder::setPath(m_dir.path());
        Prompter::install(std::make_shared<ScriptedPrompter>());
    }
    void cleanupTestCase() { Prompter::install(nullptr); }

    void cellsPrintAsTheGridShowsThem()
    {
        Recordset rs;
        rs.appendField(QStringLiteral("PKey"), FieldType::Integer);
        rs.appendField(QStringLiteral("TskName"), FieldType::Text);
        rs.appendField(QStringLiteral("StartDate"), FieldType::Date);
        rs.appendField(QStringLiteral("Duration"), FieldType::Integer);
        rs.appendField(QStringLiteral("EstimateCost"), FieldType::Double);
        rs.openInMemory();
        rs.addNew();
        rs.setValue(0, 1);
        rs.setValue(1, QStringLiteral("Paint"));
        // A date field that carries a time of day: the printout must drop the 09:30, as the check
        // below requires.
        rs.setValue(2, QDateTime(QDate(2025, 4, 12), QTime(9, 30)));
        // Both number fields stay null, which is the case where the grid shows 0.
        rs.setValue(3, QVariant());
        rs.setValue(4, QVariant());
        // Maps a column index to a caption and a field name. Any index outside 1 to 4, such as the
        // key column 0, gets an empty entry.
        const auto table = [](int index) -> ListColumnEntry {
            switch (index) {
            case 1: return {"Task", "TskName"};
            case 2: return {"Start", "StartDate"};
            case 3: return {"Days", "Duration"};
            case 4: return {"Cost", "EstimateCost"};
            default: return {};
            }
        };
        // As narrow as a grid column fitting the date.
        const auto width = [](const QString &) { return 1300; };
        PrinterControl control([] { return QStringLiteral("Test printer"); });
        const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
        // Only columns 1 to 4 are printed. The key column is left out.
        QVERIFY(PrintListWindow("Task", rs, table, {1, 2, 3, 4}, width, control, ReportDestination::pdf(pdf)));

        QProcess p;
        // With -layout each printed row stays on one text line, so the row of Paint can be cut out
        // below.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QLocale grid;
        // The cell text is formatted with this locale and no group separators, then compared with
        // what the printed page shows.
        grid.setNumberOptions(QLocale::OmitGroupSeparator);
        const QString date = listCellText(rs.valueAt(0, 2), FieldType::Date, grid);
        QCOMPARE(date, QLocale().toString(QDate(2025, 4, 12), QLocale::ShortFormat));
        QVERIFY2(text.contains(date), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("09:30")), qPrintable(text));
        // Both empty numbers print the grid's 0.
        const QString row = text.section(QStringLiteral("Paint"), 1).section(QLatin1Char('\n'), 0, 0);
        // Counts the space-separated tokens that are exactly "0". The date contains no lone 0, so
        // the two hits must come from Days and Cost.
        QCOMPARE(row.split(QLatin1Char(' '), Qt::SkipEmptyParts).count(QStringLiteral("0")), 2);
    }
};

QTEST_MAIN(tst_ListPrint)
#include "tst_ListPrint.moc"
