// A whole date typed into a date box reads as exactly that date in every
// form a person types it, or as none: never as a neighbouring date, never
// as a silent blank.

#include "core/editors/DateInput.h"

#include <QTest>

using namespace tess;

// The fixed today of 14 December 2026 gives every run the same reference for two-digit years: with
// it, "90" reads as 1990 and "30" as 2030, as the rows below expect.
class tst_DateInput : public QObject
{
    Q_OBJECT

    const QDate m_today{2026, 12, 14};

private slots:
    // Most rows start from dateBoxText, so they follow whatever form the box shows rather than one
    // spelling; only the month-name, ISO and refused rows are literal text.
    void reads_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // invalid: no date
        // False means dateInput gave no value at all; true with an invalid expected date means a
        // blank that was read as "no date".
        QTest::addColumn<bool>("read");
        const QDate birthday(1990, 12, 20);
        const QString shown = dateBoxText(birthday);
        QTest::newRow("as the box shows it") << shown << birthday << true;
        QTest::newRow("blanks around") << "  " + shown + " " << birthday << true;
        // Each character that is neither letter nor digit becomes a blank or a dash, so only the
        // separators change while the day, month and year parts stay as shown.
        QString blanks = shown, dashes = shown;
        for (QChar &c : blanks)
            if (!c.isLetterOrNumber())
                c = u' ';
        for (QChar &c : dashes)
            if (!c.isLetterOrNumber())
                c = u'-';
        QTest::newRow("other separators") << blanks << birthday << true;
        QTest::newRow("dashes") << dashes << birthday << true;
        QString twoDigitYear = shown;
        // If the shown text does not hold "1990" in full, replace changes nothing and the row only
        // repeats the four-digit case.
        twoDigitYear.replace(QStringLiteral("1990"), QStringLiteral("90"));
        QTest::newRow("two-digit year, last century") << twoDigitYear << birthday << true;
        QTest::newRow("two-digit year, this century")
            << dateBoxText(QDate(2030, 3, 5)).replace(QStringLiteral("2030"), QStringLiteral("30")) << QDate(2030, 3, 5)
            << true;
        QTest::newRow("month name") << "20 Dec 1990" << birthday << true;
        QTest::newRow("full month name") << "20 december 1990" << birthday << true;
        QTest::newRow("month first") << "December 20, 1990" << birthday << true;
        QTest::newRow("year first with name") << "1990 Dec 20" << birthday << true;
        QTest::newRow("month name, short year") << "15 Mar 85" << QDate(1985, 3, 15) << true;
        QTest::newRow("ISO") << "1990-12-20" << birthday << true;
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29) << true;
        // Blank text is read, not refused: the value is present but is an invalid QDate.
        QTest::newRow("blank") << "   " << QDate() << true;
        QTest::newRow("no such day") << "2023-02-29" << QDate() << false;
        QTest::newRow("31 February") << "31 Feb 2024" << QDate() << false;
        QTest::newRow("no year") << "20 Dec" << QDate() << false;
        QTest::newRow("misspelt month") << "20 Dex 1990" << QDate() << false;
        // Two letters are not taken as a month, even where they begin a month name.
        QTest::newRow("two letters say no month") << "20 Ju 1990" << QDate() << false;
        QTest::newRow("three-digit year") << "20 Dec 199" << QDate() << false;
        QTest::newRow("four parts") << "20 12 1990 4" << QDate() << false;
        QTest::newRow("words") << "tomorrow" << QDate() << false;
    }
    void reads()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QFETCH(bool, read);
        // An empty optional is a refusal; a present but invalid date is a blank box.
        const std::optional<QDate> got = dateInput(typed, m_today);
        QCOMPARE(got.has_value(), read);
        // The date is compared only when something was read, since dereferencing an empty optional
        // would be invalid.
        if (read)
            QCOMPARE(*got, expected);
    }

    // What the box shows reads back as the same day across the year.
    void shownTextReadsBack()
    {
        // Stepping 37 days lands on a different day of the month each time, giving about 1,960
        // dates from 1901 to the end of 2099.
        for (QDate d(1901, 1, 1); d.year() < 2100; d = d.addDays(37))
            QCOMPARE(dateInput(dateBoxText(d), m_today), std::optional<QDate>(d));
    }

    void messagesNameTheBox()
    {
        // The typed text is trimmed inside the quotes, and startsWith lets the message go on past
        // the first sentence.
        QVERIFY(notADateMessage(QStringLiteral("Birthday"), QStringLiteral(" 32 Dec ")).startsWith("Birthday: \"32 Dec\" is not a date."));
        QCOMPARE(missingDateMessage(QStringLiteral("Start Date")), QStringLiteral("Start Date: enter a date."));
    }
};

QTEST_GUILESS_MAIN(tst_DateInput)
#include "tst_DateInput.moc"
