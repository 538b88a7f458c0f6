/*
 * Tests small helpers that share no state: colour lookup by name, building mailto links, the check
 * made before handing a file or URL to the desktop shell, a list of remembered values with prefix
 * completion, a timed wait, and the main window's placement stored in twips. Each slot makes its
 * own temporary files where it needs them, so the slots can run in any order. Placement is read
 * from and written to the same INI section that the login settings use.
 */
#include "core/app/ColorByName.h"
#include "core/app/settings/IniFile.h"
#include "core/app/MailLink.h"
#include "core/app/settings/RememberedValues.h"
#include "core/app/ShellOpenPolicy.h"
#include "core/app/WaitSeconds.h"
#include "core/app/settings/WindowPlacement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using namespace tess;

class tst_SharedRoutines : public QObject
{
    Q_OBJECT
private slots:
    void colorByName_data();
    void colorByName();
    void composeMail_data();
    void composeMail();
    void shellOpenPolicy();
    void rememberedValues();
    void waitSeconds();
    void placement();
};

// "RED" and "Green" show the lookup ignores case; an unknown name and the empty string both give
// 0.
void tst_SharedRoutines::colorByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("blue") << "blue" << 16695740;
    QTest::newRow("RED") << "RED" << 14149631;
    QTest::newRow("Green") << "Green" << 14810821;
    QTest::newRow("black") << "black" << 12632256;
    QTest::newRow("brown") << "brown" << 8438015;
    QTest::newRow("yellow") << "yellow" << 12254206;
    QTest::newRow("violet") << "violet" << 16692452;
    QTest::newRow("turkuoise") << "turkuoise" << 15464906;
    QTest::newRow("amaranth") << "amaranth" << 15908602;
    QTest::newRow("unknown") << "mauve" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_SharedRoutines::colorByName()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QCOMPARE(tess::colorByName(name), value);
}

// expected is the URL in QUrl's fully encoded form.
void tst_SharedRoutines::composeMail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("address only") << "a@b.example" << "" << "" << "mailto:a@b.example";
    // A mailto: prefix already present, in any case, is not doubled, and the result uses lower
    // case.
    QTest::newRow("prefix kept once") << "MAILTO:a@b.example" << "" << "" << "mailto:a@b.example";
    QTest::newRow("subject") << "a@b.example" << "From_Tessarine" << "" << "mailto:a@b.example?subject=From_Tessarine";
    QTest::newRow("blanks") << "a@b.example" << "two words" << "" << "mailto:a@b.example?subject=two%20words";
    // Each line break, \n or \r\n, becomes CR LF, encoded as %0D%0A.
    QTest::newRow("body only, lines") << "a@b.example" << "" << "one\ntwo\r\nthree"
                                      << "mailto:a@b.example?body=one%0D%0Atwo%0D%0Athree";
    // The ?, = and & in the address, subject and body are percent-encoded, so none of them can
    // start a new query item such as bcc or cc; only subject and body appear as items.
    QTest::newRow("no header smuggling") << "a@b.example?bcc=x@y.example" << "s&cc=z@y.example" << "b=1"
                                         << "mailto:a@b.example%3Fbcc%3Dx@y.example?subject=s%26cc%3Dz%40y.example&body=b%3D1";
}

void tst_SharedRoutines::composeMail()
{
    QFETCH(QString, address);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(MailLink::compose(address, subject, body).toString(QUrl::FullyEncoded), expected);
}

void tst_SharedRoutines::shellOpenPolicy()
{
    QTemporaryDir dir;
    // Writes a file into the temporary directory, marks it executable for the owner when asked,
    // and returns its full path.
    auto write = [&](const QString &name, const QByteArray &data, bool exec = false) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        if (exec)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return f.fileName();
    };
    // Plain text and a PDF pass; a desktop entry and executable scripts are refused.
    QVERIFY(ShellOpenPolicy::check(write(QStringLiteral("letter.txt"), "hello")).allowed);
    QVERIFY(ShellOpenPolicy::check(write(QStringLiteral("doc.pdf"), "%PDF-1.4\n")).allowed);
    QVERIFY(!ShellOpenPolicy::check(write(QStringLiteral("app.desktop"), "[Desktop Entry]\nExec=rm -rf ~\n")).allowed);
    QVERIFY(!ShellOpenPolicy::check(write(QStringLiteral("run.sh"), "#!/bin/sh\necho hi\n", true)).allowed);
    // "invoice" has no extension but is an executable script, so the refusal cannot come from the
    // name alone.
    QVERIFY(!ShellOpenPolicy::check(write(QStringLiteral("invoice"), "#!/bin/sh\necho hi\n", true)).allowed);
    QVERIFY(!ShellOpenPolicy::check(write(QStringLiteral("setup.exe"), "MZ\x90\0")).allowed);
    QVERIFY(!ShellOpenPolicy::check(QCoreApplication::applicationFilePath()).allowed); // an ELF program
    // A file that is not there is refused with a reason, not just a false flag.
    const ShellOpenPolicy::Decision missing = ShellOpenPolicy::check(dir.filePath(QStringLiteral("gone.txt")));
    QVERIFY(!missing.allowed);
    QVERIFY(missing.reason.contains(QStringLiteral("does not exist")));
    // An https URL passes, while a javascript: URL and an empty string do not.
    QVERIFY(ShellOpenPolicy::check(QStringLiteral("https://example.org/x")).allowed);
    QVERIFY(!ShellOpenPolicy::check(QStringLiteral("javascript:alert(1)")).allowed);
    QVERIFY(!ShellOpenPolicy::check(QString()).allowed);
}

void tst_SharedRoutines::rememberedValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("afcity.dat"));
    RememberedValues v(path);
    v.load(); // no file: empty list
    QVERIFY(v.values().isEmpty());
    // Surrounding blanks are trimmed, so "  Tallinn " is stored as "Tallinn"; every call here
    // returns true, including those that add nothing.
    QVERIFY(v.remember(QStringLiteral("  Tallinn ")));
    QVERIFY(v.remember(QStringLiteral("Tartu")));
    // The prefix test ignores case, since "Tallinn" begins with "Tall" and not "tall".
    QVERIFY(v.remember(QStringLiteral("tall"))); // an entry begins with it: not added
    // A blank-only value trims to nothing and is not stored.
    QVERIFY(v.remember(QStringLiteral("   ")));
    // A second instance over the same path proves remember wrote the file.
    RememberedValues back(path);
    back.load();
    QCOMPARE(back.values(), QStringList({QStringLiteral("Tallinn"), QStringLiteral("Tartu")}));
    // "ta" fits both entries and yields Tallinn, the first stored; "TAR" fits only Tartu, and no
    // match or empty input gives an empty string.
    QCOMPARE(back.completionFor(QStringLiteral("ta")), QStringLiteral("Tallinn"));
    QCOMPARE(back.completionFor(QStringLiteral("TAR")), QStringLiteral("Tartu"));
    QCOMPARE(back.completionFor(QStringLiteral("x")), QString());
    QCOMPARE(back.completionFor(QString()), QString());
}

void tst_SharedRoutines::waitSeconds()
{
    QElapsedTimer t;
    t.start();
    tess::waitSeconds(0.2);
    // The lower bound leaves 10 ms of slack for the timer; the upper bound only catches a wait
    // that hangs.
    QVERIFY(t.elapsed() >= 190);
    QVERIFY(t.elapsed() < 2000);
}

void tst_SharedRoutines::placement()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("Tessarine.ini")));
    WindowPlacement p = WindowPlacement::load(ini);
    // Unsaved defaults: 7000 by 10000 twips, state 0; at 96 dpi one pixel is 1440/96 = 15 twips,
    // so the width is 10000/15 ≈ 667 and the height 7000/15 ≈ 467 pixels.
    QCOMPARE(p.heightTwips, 7000);
    QCOMPARE(p.widthTwips, 10000);
    QCOMPARE(p.state, 0);
    QCOMPARE(p.toPixels(96), QRect(0, 0, 667, 467));

    // At 15 twips a pixel, left 10 becomes 150 and width 800 becomes 12000.
    WindowPlacement normal = WindowPlacement::fromPixels(QRect(10, 20, 800, 600), WindowPlacement::Normal, 96);
    normal.save(ini);
    QCOMPARE(ini.read(QStringLiteral("VavezavEain"), QStringLiteral("MainLeft")), QStringLiteral("150"));
    QCOMPARE(ini.read(QStringLiteral("VavezavEain"), QStringLiteral("MainWidth")), QStringLiteral("12000"));

    WindowPlacement maximised = WindowPlacement::fromPixels(QRect(0, 0, 1920, 1080), WindowPlacement::Maximised, 96);
    maximised.save(ini);
    const WindowPlacement afterMax = WindowPlacement::load(ini);
    QCOMPARE(afterMax.state, 2);
    // Saving maximised stores state 2 but leaves the width at 12000 and not 1920 × 15.
    QCOMPARE(afterMax.widthTwips, 12000); // the normal size survives

    // Snapshot of the raw bytes before saving a minimised placement, which must leave the file
    // byte for byte unchanged.
    const QByteArray before = [&] { QFile f(ini.path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    WindowPlacement::fromPixels(QRect(), WindowPlacement::Minimised, 96).save(ini);
    QFile f(ini.path());
    f.open(QIODevice::ReadOnly);
    QCOMPARE(f.readAll(), before);
}

QTEST_GUILESS_MAIN(tst_SharedRoutines)
#include "tst_SharedRoutines.moc"
