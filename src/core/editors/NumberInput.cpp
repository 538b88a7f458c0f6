#include "NumberInput.h"

#include <QLocale>

#include <cmath>

namespace tess {

std::optional<double> numberInput(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return 0.0;
    // Words a locale might read as numbers ("inf", "nan") are none here.
    for (QChar c : typed) {
        if (c.isLetter() && c != u'e' && c != u'E')
            return std::nullopt;
    }
    // The user's own locale first: "1,000" is one where the comma is the
    // decimal sign, not a thousand.
    bool ok = false;
    double value = QLocale().toDouble(typed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(typed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString notANumberMessage(const QString &caption, const QString &text)
{
    return QStringLiteral("%1 is not a number: \"%2\"").arg(caption, text.trimmed());
}

} // namespace tess
