/*
 * Checks IniFile against files written by hand. The read cases cover defaults, case, quotes,
 * comments and long values. A write must change values in place and add missing keys and sections,
 * keeping the other lines, their order and comments. A value with line breaks must not create new
 * entries.
 */
#include "core/app/settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using tess::IniFile;

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void readSemantics_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing key gives default") << "[A]\nx=1\n" << "A" << "y" << "DEF";
        QTest::newRow("missing section gives default") << "[A]\nx=1\n" << "B" << "x" << "DEF";
        QTest::newRow("present empty is empty") << "[A]\nx=\n" << "A" << "x" << "";
        // One pair of surrounding quotes is dropped: the stored ""C:\a b"" reads back as "C:\a b".
        QTest::newRow("quotes dropped once") << "[A]\nx=\"\"C:\\a b\"\"\n" << "A" << "x" << "\"C:\\a b\"";
        QTest::newRow("section and key ignore case") << "[Main_Font]\nFontSize=9\n" << "MAIN_font" << "fontsize" << "9";
        QTest::newRow("key in other section not seen") << "[A]\nx=1\n[B]\ny=2\n" << "A" << "y" << "DEF";
        QTest::newRow("equals inside value") << "[A]\nx=a=b\n" << "A" << "x" << "a=b";
        QTest::newRow("comment ignored") << "[A]\n;x=1\n" << "A" << "x" << "DEF";
        // A value of 500 characters comes back whole.
        QTest::newRow("long value not cut") << "[A]\nx=" + QString(500, u'p') + "\n" << "A" << "x" << QString(500, u'p');
    }
    void readSemantics()
    {
        QFETCH(QString, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
        f.close();
        // "DEF" is returned for a missing key or section, unlike a key that is present but empty.
        QCOMPARE(IniFile(path).read(section, key, "DEF"), expected);
    }

    void writeKeepsOtherLinesAndOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; top comment\n[One]\na=1\nb=2\n\n[Two]\nc=3\n");
        f.close();
        IniFile ini(path);
        // Keys and sections match in any case: "one"/"B" replaces b=2 in [One] and takes the new
        // spelling "B".
        QVERIFY(ini.write("one", "B", "20"));
        // A new key goes at the end of its section, before the blank line that separates it from
        // [Two].
        QVERIFY(ini.write("One", "new", "x"));
        // A missing section is appended after a blank line.
        QVERIFY(ini.write("Three", "d", "4"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QString("; top comment\n[One]\na=1\nB=20\nnew=x\n\n[Two]\nc=3\n\n[Three]\nd=4\n"));
        // After a write the file is readable neither by its group nor by others.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void lineBreakCannotInjectKeys()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("t.ini"));
        // The write must not turn the line breaks in the value into a new [B] section with key y.
        QVERIFY(ini.write("A", "x", "v\n[B]\ny=1"));
        QCOMPARE(ini.read("B", "y", "none"), QString("none"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
