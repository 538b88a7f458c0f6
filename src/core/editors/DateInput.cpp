/*
 * Turns typed text into a date. Trimmed empty text gives an engaged but null QDate. Otherwise the
 * user's long format is tried first. Failing that, the text is split into runs of digits and
 * letters, and exactly three runs are mapped to day, month and year: by the user's short format,
 * by a leading four-digit ISO year, or around a month name. A run that fails its part, or a day
 * and month the calendar lacks, gives no value.
 */
#include "DateInput.h"

#include "core/reports/CellDate.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace tess {

namespace {

enum class Part { Day, Month, Year };

// One run of the typed text; `word` is true for a run of letters, false for digits.
struct Token {
    QString text;
    bool word = false;
};

// The order of day, month and year in the user's short format.
std::array<Part, 3> userOrder()
{
    // Positions of the first 'd', 'M' and 'y' in the format, sorted: "MM/dd/yyyy" gives M at 0, d
    // at 3, y at 6, so Month, Day, Year. If one letter is missing, day, month, year is used.
    const QString f = cellDateFormat();
    std::array<std::pair<qsizetype, Part>, 3> at{
        {{f.indexOf(u'd'), Part::Day}, {f.indexOf(u'M'), Part::Month}, {f.indexOf(u'y'), Part::Year}}};
    if (std::any_of(at.begin(), at.end(), [](const auto &p) { return p.first < 0; }))
        return {Part::Day, Part::Month, Part::Year};
    std::sort(at.begin(), at.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return {at[0].second, at[1].second, at[2].second};
}

QVector<Token> tokens(const QString &text)
{
    QVector<Token> out;
    Token current;
    // A run is emitted only when non-empty, and `current` is reset so its word flag never carries
    // into the next run.
    const auto flush = [&] {
        if (!current.text.isEmpty())
            out << current;
        current = {};
    };
    for (QChar c : text) {
        const bool digit = c.isDigit(), letter = c.isLetter();
        if (!digit && !letter) {
            flush();
            continue;
        }
        // A switch between digits and letters also ends a run, so "12Mar2024" gives "12", "Mar",
        // "2024".
        if (!current.text.isEmpty() && current.word != letter)
            flush();
        current.word = letter;
        current.text += c;
    }
    flush();
    return out;
}

// A month named in the user's language or in English: its full name, its
// short name, or the first three letters or more of the full name, when
// only one month fits.
std::optional<int> monthByName(const QString &word)
{
    // Fewer than three letters never name a month.
    if (word.size() < 3)
        return std::nullopt;
    QSet<int> found;
    for (const QLocale &locale : {QLocale::system(), QLocale(QLocale::English)}) {
        for (int m = 1; m <= 12; ++m) {
            const auto fits = [&word](QString name) {
                // Dots are removed from the names before the prefix test, so a short name written
                // with a dot still matches.
                name.remove(u'.');
                return !name.isEmpty() && name.startsWith(word, Qt::CaseInsensitive);
            };
            if (fits(locale.monthName(m, QLocale::LongFormat)) || fits(locale.standaloneMonthName(m, QLocale::LongFormat))
                || fits(locale.monthName(m, QLocale::ShortFormat)))
                found.insert(m);
        }
    }
    // A prefix that fits different months, in either language, is refused rather than guessed; the
    // same month found in both languages counts once.
    if (found.size() != 1)
        return std::nullopt;
    return *found.begin();
}

std::optional<int> yearOf(const QString &digits, const QDate &today)
{
    if (digits.size() == 4)
        return digits.toInt();
    // Three digits, or five or more, are no year.
    if (digits.size() > 2)
        return std::nullopt;
    const int twoDigits = digits.toInt();
    // The century that keeps the year within 80 years before and 20 after today.
    const int latest = today.year() + 20;
    // Example: today in 2024 gives latest 2044; "30" becomes 2030, and "50" becomes 2050, which is
    // past 2044, so 1950.
    int year = latest - latest % 100 + twoDigits;
    if (year > latest)
        year -= 100;
    return year;
}

std::optional<int> smallNumber(const QString &digits)
{
    // One or two digits; whether the number is a real day or month is left to QDate's validity
    // check.
    if (digits.size() > 2)
        return std::nullopt;
    return digits.toInt();
}

std::optional<QDate> fromParts(const QVector<Token> &parts, const QDate &today)
{
    // Exactly three runs are needed, so "12 Mar" or a text with a weekday name is refused here.
    if (parts.size() != 3)
        return std::nullopt;
    std::array<Part, 3> order = userOrder();
    const auto word = std::find_if(parts.begin(), parts.end(), [](const Token &t) { return t.word; });
    if (std::count_if(parts.begin(), parts.end(), [](const Token &t) { return t.word; }) > 1)
        return std::nullopt;
    if (word == parts.end()) {
        // With no month name, a four-digit first run means year-month-day whatever the user's
        // order.
        if (parts.first().text.size() == 4)
            order = {Part::Year, Part::Month, Part::Day}; // ISO
    } else {
        // The month is where its name stands; a number of three digits or
        // more is the year, else day and year keep the user's order.
        const int monthAt = int(word - parts.begin());
        // The positions of the two numeric runs, in the order typed.
        QVector<int> numbers;
        for (int i = 0; i < 3; ++i)
            if (i != monthAt)
                numbers << i;
        const bool dayFirst = std::find(order.begin(), order.end(), Part::Day)
                              < std::find(order.begin(), order.end(), Part::Year);
        bool firstIsDay = dayFirst;
        // A run of three or more digits must be the year and overrides the user's order. Example:
        // "2024 Mar 5" puts the year at position 0 and the day at 2.
        if (parts.at(numbers.at(0)).text.size() > 2)
            firstIsDay = false;
        else if (parts.at(numbers.at(1)).text.size() > 2)
            firstIsDay = true;
        order[monthAt] = Part::Month;
        order[numbers.at(0)] = firstIsDay ? Part::Day : Part::Year;
        order[numbers.at(1)] = firstIsDay ? Part::Year : Part::Day;
    }
    std::optional<int> day, month, year;
    for (int i = 0; i < 3; ++i) {
        const Token &t = parts.at(i);
        switch (order[i]) {
        case Part::Day:
            day = t.word ? std::nullopt : smallNumber(t.text);
            break;
        case Part::Month:
            month = t.word ? monthByName(t.text) : smallNumber(t.text);
            break;
        case Part::Year:
            year = t.word ? std::nullopt : yearOf(t.text, today);
            break;
        }
    }
    if (!day || !month || !year)
        return std::nullopt;
    // QDate rejects month 13, day 0 or 31 April, so "31/04/2024" gives no value.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDate> dateInput(const QString &text, const QDate &today)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QDate();
    // The user's own long form may carry a weekday.
    const QDate long_ = QLocale::system().toDate(typed, QLocale::LongFormat);
    if (long_.isValid())
        return long_;
    return fromParts(tokens(typed), today);
}

QString dateBoxFormat()
{
    return cellDateFormat();
}

QString dateBoxText(const QDate &date)
{
    // An invalid date shows as empty text, which dateInput reads back as a null date.
    return date.isValid() ? cellDateText(date) : QString();
}

QString notADateMessage(const QString &caption, const QString &text)
{
    // The example shows today's date as a date box would.
    return QStringLiteral("%1: \"%2\" is not a date. Type it as %3.")
        .arg(caption, text.trimmed(), dateBoxText(QDate::currentDate()));
}

QString missingDateMessage(const QString &caption)
{
    return QStringLiteral("%1: enter a date.").arg(caption);
}

} // namespace tess
