/*
 * Turns the text of the project editor's duration, percent and budget boxes into the numbers
 * stored, the text shown after leaving a box, and the next value of a spinner click. Every reading
 * goes through wholeOrZero or numberInput, so text that is no number reads as 0. Each step
 * function clamps through boundedStep. The two date functions hand the arithmetic to TaskDateForm,
 * passing the duration as a plain number string.
 */
#include "ProjectSpinners.h"

#include "core/data/FieldHelpers.h"
#include "core/editors/NumberInput.h"
#include "core/editors/schedule/TaskDateForm.h"

#include <QLocale>

#include <limits>

namespace tess::ProjectSpinners {

namespace {

// A step from `value` kept within [low, high]; none when `value` already
// sits on the bound the step points to.
template <typename T>
std::optional<T> boundedStep(T value, T delta, T low, T high)
{
    // Example: value 95 and delta 5 give 100; value 100 and delta 5 give next 100, equal to value,
    // so none comes back.
    const T next = qBound(low, value + delta, high);
    if (next == value || (delta < 0 && value <= low) || (delta > 0 && value >= high))
        return std::nullopt;
    return next;
}

} // namespace

int durationDays(const QDateTime &start, const QDateTime &finish)
{
    return TaskDateForm::durationDays(start, finish);
}

QDateTime finishFromDuration(const QDateTime &start, const QString &durationText)
{
    return TaskDateForm::finishFromDuration(start, QString::number(duration(durationText)));
}

std::optional<int> durationStep(const QString &text, int delta)
{
    // Negative text reads as 0 before stepping, so "-3" with delta 1 gives 1.
    return boundedStep(duration(text), delta, 0, std::numeric_limits<int>::max() / 2);
}

std::optional<int> percentStep(const QString &text, int delta)
{
    // The typed value is clamped to 0..100 and the delta is scaled by 5. So "97" up gives 102,
    // bounded to 100. "250" reads as 100, and an up click then gives none.
    return boundedStep(qBound(0, wholeOrZero(text), 100), delta * 5, 0, 100);
}

std::optional<double> budgetStep(const QString &text, bool up)
{
    // From 30 a down click gives 0 (30 - 50 bounded), and from 0 it gives none.
    return boundedStep(budget(text), up ? 100.0 : -50.0, 0.0, std::numeric_limits<double>::max());
}

QString durationText(const QString &text)
{
    return QString::number(duration(text));
}

QString percentText(const QString &text)
{
    return QString::number(percent(text));
}

QString budgetText(double value)
{
    QLocale locale; // the user's, as typed numbers are read
    // Clearing OmitGroupSeparator makes the thousands separator appear even where the default
    // locale options leave it out.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

QString budgetText(const QString &text)
{
    return budgetText(budget(text));
}

int duration(const QString &text)
{
    return qMax(0, wholeOrZero(text));
}

int percent(const QString &text)
{
    return wholeOrZero(text);
}

double budget(const QString &text)
{
    return numberInput(text).value_or(0.0);
}

bool isValidPercent(const QString &text)
{
    const int value = wholeOrZero(text);
    return value >= 0 && value <= 100;
}

QString percentMessage()
{
    return QStringLiteral("Percent complete must be a number from 0 to 100.");
}

} // namespace tess::ProjectSpinners
