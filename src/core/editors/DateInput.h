#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace tess {

// A date typed into a date box or a grid cell. An empty text is no date (a
// null QDate); a text that reads as one date gives it; anything else has no
// value, and the box's window refuses to store until it is corrected
// (guessing or dropping what the user typed would lose it silently).
//
// Read are: the user's short date format and its long one, the same order
// of day, month and year with any separators (/ . - blank comma), months by
// number or by name (the user's language or English, three letters or
// more), ISO "yyyy-MM-dd", and two-digit years, placed in the century that
// keeps them within 80 years before and 20 after `today`.
std::optional<QDate> dateInput(const QString &text, const QDate &today = QDate::currentDate());

// The user's short date format with a four-digit year: how date boxes
// show a date, so what they show reads back as the same date.
QString dateBoxFormat();
QString dateBoxText(const QDate &date);

// "<caption>: \"<text>\" is not a date. Type it as <example>.", the refusal
// of a typed date.
QString notADateMessage(const QString &caption, const QString &text);
// "<caption>: enter a date.", the refusal of a date box left blank where a
// date is needed.
QString missingDateMessage(const QString &caption);

} // namespace tess
