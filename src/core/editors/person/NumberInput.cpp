/*
 * Reads a number typed into a cell, taking blank text as 0 and unreadable text as no value, and
 * words the message for the latter.
 */
#include "NumberInput.h"

#include "data/FieldHelpers.h"

namespace tess {

std::optional<double> numberInput(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    double value = 0;
    if (!parseNumber(text, &value))
        return std::nullopt;
    return value;
}

QString notANumberMessage(const QString &caption, const QString &text)
{
    return QStringLiteral("%1 is not a number: \"%2\"").arg(caption, text.trimmed());
}

} // namespace tess
