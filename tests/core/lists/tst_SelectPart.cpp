/*
 * Checks the list kind table and how SelectPart builds a select text from a kind's column file.
 * The kind gives each place a caption and field. The column file lists places one per line, and
 * forKind reads it or writes the default set when it is absent. Every test runs in a temporary
 * program folder, and init deletes all column files so each case starts from defaults.
 */
#include "core/app/settings/ProgramFolder.h"
#include "core/lists/ColumnSet.h"
#include "core/lists/ListKind.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_SelectPart : public QObject
{
    Q_OBJECT

private:
    // The directory lives as long as the test object and is removed with it.
    QTemporaryDir m_home;

    static void writeFile(const QString &kind, const QByteArray &content)
    {
        QFile f(ColumnSet::filePath(kind));
        // On failure QVERIFY returns only from this helper, not from the calling test.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private slots:
    void initTestCase() { ProgramFolder::setPath(m_home.path()); }
    void init()
    {
        for (const QString &kind : listKindNames())
            QFile::remove(ColumnSet::filePath(kind));
    }

    void everyKindHasItsTable()
    {
        // Kind lookup ignores case, as the "account" lookup shows, and an unknown name yields
        // null.
        QCOMPARE(listKinds().size(), 8);
        for (const QString &kind : listKindNames()) {
            const ListKindInfo *info = listKindInfo(kind);
            QVERIFY(info);
            QCOMPARE(info->columns[0].caption, QStringLiteral("Number"));
            QCOMPARE(info->columns[0].field, QStringLiteral("PKey"));
            for (int place : info->defaultColumnSet)
                QVERIFY2(!info->columns[place].isEmpty(), qPrintable(kind));
        }
        QVERIFY(!listKindInfo("Nobody"));
        QCOMPARE(listKindInfo("account")->entityStem, QStringLiteral("MonAccount"));
        QCOMPARE(listKindInfo("Company")->windowColor, 12969959);
        QVERIFY(!listKindInfo("User")->hasFilter);
    }

    void defaultColumnSetIsWrittenAndUsed()
    {
        const ListKindInfo &person = *listKindInfo("Person");
        const SelectPart part = SelectPart::forKind(person);
        // PKey always opens the list and is followed by " , ", then the chosen fields are joined
        // by ", ".
        QCOMPARE(part.text, QStringLiteral("select PKey , FirstName, MiddleName, LastName, Phone from PersonList "));
        QCOMPARE(part.fieldNames,
                 QStringList({"PKey", "FirstName", "MiddleName", "LastName", "Phone"}));
        QFile f(ColumnSet::filePath("Person"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // With no file present, forKind wrote the default places, one per line.
        QCOMPARE(f.readAll(), QByteArray("2\n3\n4\n16\n"));
        QCOMPARE(ColumnSet::fileName("Person"), QStringLiteral("PersonList.ini"));
    }

    void fileLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // A file holding only 0 falls back to the default set.
        QTest::newRow("single zero means default") << QByteArray("0\n")
            << "select PKey , FirstName, MiddleName, LastName, Phone from PersonList ";
        QTest::newRow("order kept") << QByteArray("16\n4\n")
            << "select PKey , Phone, LastName from PersonList ";
        // Non-numbers, 0, negatives and places past 25 are dropped, leaving 4 (LastName) and 25
        // (HourlyRate), in file order.
        QTest::newRow("junk, zero, out of range skipped") << QByteArray("abc\n4\n0\n26\n-3\n99\n25\n")
            << "select PKey , LastName, HourlyRate from PersonList ";
        // CRLF line ends parse the same as LF.
        QTest::newRow("windows line ends") << QByteArray("1\r\n21\r\n")
            << "select PKey , Title, EmailAddress from PersonList ";
    }
    void fileLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        writeFile("Person", content);
        QCOMPARE(SelectPart::forKind(*listKindInfo("Person")).text, expected);
    }

    void emptyPlaceOfAKindIsIgnored()
    {
        // The user table has only four columns: place 5 is empty.
        writeFile("User", "1\n5\n2\n");
        const SelectPart part = SelectPart::forKind(*listKindInfo("User"));
        // Place 5 is skipped, and the remaining places keep their order.
        QCOMPARE(part.text, QStringLiteral("select PKey , UserName, PersonName from UserList "));
        QCOMPARE(part.fieldNames.size(), 3);
    }
};

QTEST_GUILESS_MAIN(tst_SelectPart)
#include "tst_SelectPart.moc"
