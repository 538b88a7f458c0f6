// The program's LIKE matcher against a naive reference, and its time on
// patterns that make a backtracking matcher take the product of the lengths.
#include "core/data/SqlDialect.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace tess;

namespace {

// Plain recursive definition of LIKE ("%" any run, "_" one character,
// escape makes the next character literal), case folded.
bool reference(QStringView p, QStringView s, QChar esc)
{
    // An empty pattern matches only the empty text.
    if (p.isEmpty())
        return s.isEmpty();
    // A null esc disables escaping. An escape as the last pattern character (size 1) falls through
    // and is matched as an ordinary character.
    if (!esc.isNull() && p[0] == esc && p.size() > 1)
        return !s.isEmpty() && s[0].toCaseFolded() == p[1].toCaseFolded() && reference(p.mid(2), s.mid(1), esc);
    // % tries every split, from taking nothing to taking the whole rest. The cost grows with the
    // text length to the power of the number of %, so this reference only sees short inputs.
    if (p[0] == u'%') {
        for (qsizetype k = 0; k <= s.size(); ++k)
            if (reference(p.mid(1), s.mid(k), esc))
                return true;
        return false;
    }
    if (s.isEmpty())
        return false;
    // _ takes any one character; others compare case folded, so "abc" matches "ABC".
    if (p[0] != u'_' && p[0].toCaseFolded() != s[0].toCaseFolded())
        return false;
    return reference(p.mid(1), s.mid(1), esc);
}

} // namespace

class TestLikeMatch : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTheDefinition_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("prefix") << "ab%" << "abc" << true;
        QTest::newRow("suffix") << "%bc" << "abc" << true;
        QTest::newRow("suffix overlaps prefix") << "ab%bc" << "abc" << false;
        QTest::newRow("middle leftmost") << "%ab%ab%" << "xabyab" << true;
        QTest::newRow("middle too few") << "%ab%ab%" << "xaby" << false;
        QTest::newRow("underscore in segment") << "%a_c%" << "zzabczz" << true;
        QTest::newRow("underscore needs a char") << "a_" << "a" << false;
        QTest::newRow("only stars") << "%%" << "" << true;
        QTest::newRow("no star exact") << "abc" << "ABC" << true;
        QTest::newRow("no star longer") << "abc" << "abcd" << false;
        QTest::newRow("escaped percent") << "a!%%" << "a%bc" << true;
        QTest::newRow("escaped percent missing") << "a!%%" << "abc" << false;
        QTest::newRow("escaped underscore") << "%!_" << "x_" << true;
        QTest::newRow("escaped underscore literal") << "%!_" << "xy" << false;
        QTest::newRow("non-ascii fold") << "%ärg%" << "ÄRGER" << true;
        // The segment is 70 a's and a b (71 characters) against 100 a's and a b (101 characters),
        // so it can only sit at offset 30.
        QTest::newRow("long segment over a word") << "%" + QString(70, u'a') + "b%" << QString(100, u'a') + "b" << true;
        QTest::newRow("long segment missing") << "%" + QString(70, u'a') + "b%" << QString(69, u'a') + "b" << false;
        // The _ between the two runs of 40 a's takes the x.
        QTest::newRow("long segment with underscore")
            << "%" + QString(40, u'a') + "_" + QString(40, u'a') + "%" << QString(40, u'a') + "x" + QString(40, u'a')
            << true;
    }
    void agreesWithTheDefinition()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        // The reference is held to the expected value too, so a wrong table row fails there before
        // likeMatch is blamed.
        QCOMPARE(reference(pattern, text, u'!'), expected);
        QCOMPARE(SqlDialect::likeMatch(pattern, text, u'!'), expected);
    }

    void agreesOnRandomCases()
    {
        // Small alphabets make overlaps, where a wrong placement of a
        // segment would show.
        QRandomGenerator rng(4242);
        // The fixed seed 4242 makes the 4000 cases the same on every run.
        const QString alphabet = QStringLiteral("ab%_");
        for (int round = 0; round < 4000; ++round) {
            QString p, s;
            const int np = int(rng.bounded(8)), ns = int(rng.bounded(10));
            for (int i = 0; i < np; ++i)
                p += alphabet[int(rng.bounded(alphabet.size()))];
            // Texts draw only from a and b (bounded(2)), while patterns use all four characters
            // including % and _.
            for (int i = 0; i < ns; ++i)
                s += alphabet[int(rng.bounded(2))];
            // likeMatch is called without an escape, so the reference gets a null QChar and treats
            // '!' as an ordinary character; the failure message shows the text and pattern.
            QVERIFY2(SqlDialect::likeMatch(p, s) == reference(p, s, QChar()),
                     qPrintable(QStringLiteral("'%1' like '%2'").arg(s, p)));
        }
    }

    void hostilePatternTakesLinearTime()
    {
        // Backtracking compares about text x segment characters here
        // (4 * 10^9); the segment search scans the text once per word.
        const QString text(4'000'000, u'a');
        // The text has no b, so the answer is false only after the search has ruled out every
        // placement of the 1001-character segment.
        const QString pattern = u'%' + QString(1000, u'a') + QStringLiteral("b%");
        QElapsedTimer t;
        t.start();
        QVERIFY(!SqlDialect::likeMatch(pattern, text));
        // The elapsed time is the failure message, so a slow run shows how long it took.
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestLikeMatch)
#include "tst_LikeMatch.moc"
