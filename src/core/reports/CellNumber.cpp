/*
 * Reads numbers from free cell text with a chain of locale attempts, and writes totals with two
 * decimals, either plain or grouped with apostrophes.
 */
#include "CellNumber.h"

#include <QLocale>

#include <cmath>

namespace tess {

std::optional<double> cellNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The first locale that parses the whole text wins.
    bool ok = false;
    // The C form first, so "1.5" is 1.5 whatever the user's locale; then the
    // user's own form ("1,5" in a German locale, grouped thousands).
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        v = QLocale::system().toDouble(t, &ok);
    if (!ok) {
        // A third try with the C locale using its default number options instead of its own.
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        v = grouped.toDouble(t, &ok);
    }
    // Rejects results that are not finite, so text that parses as infinity or NaN counts as no
    // number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double cellNumberOrZero(const QString &text)
{
    return cellNumber(text).value_or(0.0);
}

QString formatTotal(double value)
{
    QString s = QString::number(value, 'f', 2);
    // A small negative value such as -0.004 rounds to "-0.00", which is shown as "0.00".
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

QString formatThousands(double value)
{
    QString plain = formatTotal(std::fabs(value));
    const int dot = plain.indexOf(QLatin1Char('.'));
    QString whole = plain.left(dot);
    // Inserts an apostrophe every three digits from the right. Example: 1234567.891 gives plain
    // "1234567.89"; inserting at 4 and then at 1 gives "1'234'567", and the result is
    // "1'234'567.89".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('\''));
    // The minus sign is kept only when the value does not round to zero, so -0.001 prints as
    // "0.00".
    const bool negative = value < 0 && formatTotal(value) != QLatin1String("0.00");
    return (negative ? QStringLiteral("-") : QString()) + whole + plain.mid(dot);
}

} // namespace tess
