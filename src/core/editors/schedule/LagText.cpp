/*
 * Parses, checks and steps the lag text of a schedule link. Every public method goes through
 * parse, which turns the text into an amount and a unit letter, so all of them agree on which
 * texts are lags.
 */
#include "LagText.h"

#include <QRegularExpression>

namespace tess {

namespace {

struct Parsed {
    bool ok = false;
    qint64 amount = 0;
    QChar unit = QLatin1Char('d');
};

Parsed parse(const QString &text)
{
    // At most nine digits, so even the largest amount in days, 999999999 × 1440 minutes, fits in a
    // qint64.
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?\\d{1,9})\\s*([dDhHmM]?)\\s*$"));
    Parsed p;
    // Blank or whitespace-only text is a valid zero lag, counted in days.
    if (text.trimmed().isEmpty()) {
        p.ok = true;
        return p;
    }
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return p;
    p.ok = true;
    p.amount = m.captured(1).toLongLong();
    if (!m.captured(2).isEmpty())
        p.unit = m.captured(2).at(0).toLower();
    return p;
}

qint64 unitMinutes(QChar unit)
{
    if (unit == QLatin1Char('h'))
        return 60;
    if (unit == QLatin1Char('m'))
        return 1;
    return 24 * 60;
}

} // namespace

qint64 LagText::minutes(const QString &text, bool *ok)
{
    const Parsed p = parse(text);
    if (ok)
        *ok = p.ok;
    // For example, "-2H" gives -2 × 60 = -120 and "5" gives 5 × 1440 = 7200.
    return p.ok ? p.amount * unitMinutes(p.unit) : 0;
}

bool LagText::isValid(const QString &text)
{
    return parse(text).ok;
}

QString LagText::step(const QString &text, int delta)
{
    Parsed p = parse(text);
    if (!p.ok) {
        // Keep what can be kept of a text being typed: its unit letter.
        const QChar last = text.trimmed().isEmpty() ? QLatin1Char('d') : text.trimmed().back().toLower();
        // For example, "12x" stepped by 1 gives "1d", and a half-typed "+h" gives "1h".
        p.unit = (last == QLatin1Char('h') || last == QLatin1Char('m')) ? last : QLatin1Char('d');
        p.amount = 0;
    }
    return QString::number(p.amount + delta) + p.unit;
}

QString LagText::invalidMessage(const QString &text)
{
    return QStringLiteral("The lag \"%1\" is not a whole number followed by d (days), h (hours) or m (minutes).")
        .arg(text);
}

} // namespace tess
