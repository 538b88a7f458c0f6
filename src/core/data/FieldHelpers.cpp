/*
 * Turns field values that may be null or of mixed types into text, numbers and dates, and quotes
 * text for SQL literals. parseNumber is the shared numeric reader: wholeOrZero rounds its result
 * through roundHalfEven, and numberOrZero takes it as is. dateOrToday reads through readDate and
 * falls back to today(). The functions share no state and may be called in any order.
 */
#include "FieldHelpers.h"

#include "SqlDialect.h"

#include <QLocale>

#include <cmath>

namespace tess {

QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

namespace {

// Text holding any letter other than e/E is refused before parsing. The C locale is tried first,
// so "1.5" reads the same on every system; the system locale comes second, so "1,5" can still read
// under a comma-decimal locale. Text without a digit, such as "-" or "e", fails.
bool parseNumberText(const QString &textIn, double *out)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return false;
    bool anyDigit = false;
    for (QChar c : text) {
        if (c.isDigit())
            anyDigit = true;
        else if (c.isLetter() && c != u'e' && c != u'E')
            return false; // no "inf", "nan", hex or words
    }
    if (!anyDigit)
        return false;
    bool ok = false;
    double d = QLocale::c().toDouble(text, &ok);
    if (!ok)
        d = QLocale::system().toDouble(text, &ok);
    if (!ok)
        return false;
    *out = d;
    return true;
}

// *ok stays true only when a branch returns: an invalid date-time or date, text that parseDateText
// cannot read, and every other type fall through to the failure.
QDateTime readDate(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        if (value.toDateTime().isValid())
            return value.toDateTime();
        break;
    case QMetaType::QDate:
        if (value.toDate().isValid())
            return QDateTime(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QString: {
        const QDateTime dt = SqlDialect::parseDateText(value.toString());
        if (dt.isValid())
            return dt;
        break;
    }
    default:
        break;
    }
    *ok = false;
    return {};
}

} // namespace

bool parseNumber(const QVariant &value, double *out)
{
    // On false, *out is left untouched, so callers must go by the return value.
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        *out = value.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        *out = value.toDouble();
        // An infinite or NaN float or double is refused, though *out has already been written.
        return std::isfinite(*out);
    case QMetaType::QString:
        return parseNumberText(value.toString(), out);
    case QMetaType::QByteArray:
        return parseNumberText(QString::fromUtf8(value.toByteArray()), out);
    default:
        return false; // dates and everything else
    }
}

double roundHalfEven(double value)
{
    const double f = std::floor(value);
    const double diff = value - f;
    if (diff > 0.5)
        return f + 1.0;
    if (diff < 0.5)
        return f;
    // An exact half goes to the even neighbour; fmod keeps the sign, so for -2.5 the floor is -3,
    // fmod(-3, 2) is -1, and the result is -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

QString nullToEmpty(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString(QLatin1String(""));
    QLocale loc = QLocale::system();
    // Without group separators, 1234.5 shows as "1234.5" with the locale's decimal sign; the
    // shortest form keeps 0.1 as "0.1" rather than padding digits.
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return loc.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return loc.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QString(QLatin1String(""));
        // A date-time dated 1899-12-30 shows only its time, and one at midnight only its date;
        // 1899-12-30 00:00 still shows the date, so a valid date-time never gives empty text.
        const bool noDate = dt.date() == QDate(1899, 12, 30);
        const bool noTime = dt.time() == QTime(0, 0);
        QString s;
        if (!noDate || noTime)
            s = loc.toString(dt.date(), QLocale::ShortFormat);
        if (!noTime) {
            if (!s.isEmpty())
                s += QLatin1Char(' ');
            s += dt.time().toString(QStringLiteral("HH:mm:ss"));
        }
        return s;
    }
    default:
        // Types not listed above use QVariant's own text conversion when it has one.
        if (value.canConvert<QString>())
            return value.toString();
        return QString(QLatin1String(""));
    }
}

QVariant nullToZero(const QVariant &value) { return value.isNull() || !value.isValid() ? QVariant(0) : value; }

QVariant nullToToday(const QVariant &value) { return value.isNull() || !value.isValid() ? QVariant(today()) : value; }

QDateTime dateOrToday(const QVariant &value)
{
    bool ok;
    const QDateTime dt = readDate(value, &ok);
    return ok ? dt : today();
}

qint32 wholeOrZero(const QVariant &value)
{
    double d;
    if (!parseNumber(value, &d))
        return 0;
    // Rounding comes before the range test, so 2147483647.4 gives 2147483647, while 2147483647.6
    // rounds to 2147483648 and gives 0.
    const double r = roundHalfEven(d);
    if (r < -2147483648.0 || r > 2147483647.0)
        return 0;
    return qint32(r);
}

double numberOrZero(const QVariant &value)
{
    double d;
    return parseNumber(value, &d) ? d : 0.0;
}

QString sqlText(const QString &text)
{
    if (text.isNull())
        return QString(QLatin1String(""));
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

QString sqlText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString(QLatin1String(""));
    // A date-time is written through the dialect's date text before quoting, not in QVariant's
    // default form.
    if (value.typeId() == QMetaType::QDateTime)
        return sqlText(SqlDialect::toDateText(value.toDateTime()));
    return sqlText(value.toString());
}

} // namespace tess
