#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tess {

// The duration, percent and budget boxes of the project editor and their
// spinners, without widgets. A text that is no number counts 0 here (the
// editor refuses a budget that is none before it stores anything), and the
// box shows what will be stored (durationText, percentText, budgetText).
namespace ProjectSpinners {

// Days from start to finish (the duration box).
int durationDays(const QDateTime &start, const QDateTime &finish);
// The end date a duration text gives: start + its whole number of days.
QDateTime finishFromDuration(const QDateTime &start, const QString &durationText);

// A spinner click: the next value, or none when the box is already at its
// bound (the click does nothing). A step past a bound stops at the bound.
std::optional<int> durationStep(const QString &text, int delta);     // by 1, not below 0
std::optional<int> percentStep(const QString &text, int delta);      // by 5, 0 ... 100
std::optional<double> budgetStep(const QString &text, bool up);      // +100 / -50, not below 0

// What the boxes show on leaving them (the value that will be stored).
QString durationText(const QString &text);
QString percentText(const QString &text);
// "Standard" in the user's locale: thousands grouped, two decimals ("1,234.50").
QString budgetText(double value);
QString budgetText(const QString &text);

// The values stored.
int duration(const QString &text);
int percent(const QString &text);
double budget(const QString &text);

// A typed percent the editor may store: empty, no number (counts 0) or a
// number from 0 to 100 (stored rounded to a whole number). Anything else
// gets percentMessage().
bool isValidPercent(const QString &text);
QString percentMessage();

} // namespace ProjectSpinners

} // namespace tess
