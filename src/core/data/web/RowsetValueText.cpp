/*
 * Converts field values between QVariant and the text that rowset XML attributes carry, choosing
 * the form by the field's type code. format() and parse() work on QString. appendAttribute()
 * writes the same text as escaped UTF-8 straight into a byte buffer, using
 * putDigits/appendDateTime for dates and appendEscapedText for text. parseBytes() handles the
 * writer's own forms directly from raw bytes and passes anything else to parse(), so the two give
 * the same result. appendStoredDate() turns stored date text into the attribute form, or writes
 * nothing and returns false.
 */
#include "core/data/web/RowsetValueText.h"

#include "core/data/LoadedValues.h"
#include "core/data/Recordset.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace tess::RowsetValueText {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Only C0 controls other than tab, LF and CR count; for example 0x07 is forbidden and 0x09 is not.
bool isForbiddenControl(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// `value` in `width` digits at `at`.
void putDigits(char *at, int value, int width)
{
    // Digits are filled from the right, so 7 in width 2 gives "07"; a value with more digits than
    // `width` keeps only its low digits, so callers keep values in range.
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
}

// "yyyy-MM-ddThh:mm:ss", the form every date travels in.
void appendDateTime(std::string &out, int year, int month, int day, int hour, int minute, int second)
{
    // The separators stay in the template and the letters are overwritten; 19 of its 20 bytes are
    // appended, leaving out the terminating NUL.
    char text[] = "yyyy-MM-ddThh:mm:ss";
    putDigits(text, year, 4);
    putDigits(text + 5, month, 2);
    putDigits(text + 8, day, 2);
    putDigits(text + 11, hour, 2);
    putDigits(text + 14, minute, 2);
    putDigits(text + 17, second, 2);
    out.append(text, 19);
}

bool isPlainAscii(char16_t c)
{
    // Printable ASCII that is not one of the characters escaped below; the apostrophe passes
    // because the attribute is double-quoted.
    return c >= 0x20 && c < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'"';
}

void appendEscapedText(std::string &out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        // Runs that need no escaping go over at once (most text is such).
        const char16_t *run = p;
        while (p < end && isPlainAscii(*p))
            ++p;
        if (p > run) {
            // Every character in the run is below 0x80, so narrowing each UTF-16 unit gives its
            // UTF-8 byte.
            const size_t at = out.size();
            out.resize(at + size_t(p - run));
            char *to = out.data() + at;
            for (const char16_t *q = run; q < p; ++q)
                *to++ = char(*q);
        }
        if (p >= end)
            break;
        const char16_t c = *p;
        // Converting the whole run at once keeps both halves of a surrogate pair in one toUtf8
        // call, which yields one 4-byte sequence.
        if (c >= 0x80) {
            // A run of non-ASCII characters at once (surrogate pairs stay
            // together); none of them needs escaping.
            const char16_t *runEnd = p + 1;
            while (runEnd < end && *runEnd >= 0x80)
                ++runEnd;
            const QByteArray utf8 = QStringView(p, runEnd - p).toUtf8();
            out.append(utf8.constData(), size_t(utf8.size()));
            p = runEnd;
            continue;
        }
        // Only the four specials and controls reach here; tab, LF and CR become character
        // references because a literal one in an attribute would be read back as a space.
        switch (c) {
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        case u'"': out += "&quot;"; break;
        case u'\t': out += "&#9;"; break;
        case u'\n': out += "&#10;"; break;
        case u'\r': out += "&#13;"; break;
        default: out += "\xEF\xBF\xBD"; // U+FFFD for the other controls
        }
        ++p;
    }
}

template <typename T>
bool fromChars(const char *text, qsizetype size, T *value)
{
    // The conversion must consume every byte: "12x", an empty text, a leading '+' or leading space
    // all fail here and are retried by parse().
    const auto [end, ec] = std::from_chars(text, text + size, *value);
    return ec == std::errc() && end == text + size;
}

// Returns -1 if any of the `n` bytes is not a digit, so "20a4" gives -1; the caller makes sure `n`
// bytes exist.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

QString format(const QVariant &v, int type)
{
    switch (type) {
    case FieldType::Date:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case FieldType::Single:
    case FieldType::Double:
        // 17 significant digits let any double round-trip exactly, so 0.1 is written as
        // "0.10000000000000001".
        return QString::number(v.toDouble(), 'g', 17);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    default: {
        // XML cannot carry other control characters, even as references; one
        // stray byte in a note must not make the whole answer unreadable.
        QString text = v.toString();
        for (QChar &ch : text) {
            if (isForbiddenControl(ch.unicode()))
                ch = QChar(kReplacement);
        }
        return text;
    }
    }
}

QVariant parse(const QString &text, int type, bool *ok)
{
    *ok = true;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        // The value is read as 64-bit and stored as an int QVariant, the same as parseBytes gives.
        const qlonglong n = text.toLongLong(ok);
        return *ok ? QVariant(static_cast<int>(n)) : QVariant();
    }
    case FieldType::Single:
    case FieldType::Double: {
        const double d = text.toDouble(ok);
        return *ok ? QVariant(d) : QVariant();
    }
    case FieldType::Date: {
        // Tried in order: ISO date-time, then ISO with milliseconds, then a bare date, which is
        // taken as midnight.
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        *ok = dt.isValid();
        return *ok ? QVariant(dt) : QVariant();
    }
    case FieldType::Boolean: {
        // Case and surrounding spaces are ignored, and "-1" counts as true as well as "1".
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return false;
        *ok = false;
        return {};
    }
    default:
        return text;
    }
}

void appendAttribute(std::string &out, const QVariant &v, int type)
{
    switch (type) {
    case FieldType::Date: {
        // A QDateTime is read in place rather than copied through toDateTime().
        const QDateTime dt = v.typeId() == QMetaType::QDateTime ? *static_cast<const QDateTime *>(v.constData())
                                                                  : v.toDateTime();
        int year = 0, month = 0, day = 0;
        dt.date().getDate(&year, &month, &day);
        // appendDateTime writes exactly four year digits, so invalid dates and years outside
        // 1000..9999 take the general formatted and escaped form.
        if (!dt.isValid() || year < 1000 || year > 9999) {
            appendEscapedText(out, format(v, type));
            return;
        }
        // Milliseconds are dropped: 45296789 ms gives 45296 s, which is 12:34:56.
        const int seconds = dt.time().msecsSinceStartOfDay() / 1000;
        appendDateTime(out, year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
        return;
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 n = 0;
        switch (v.typeId()) {
        case QMetaType::Int: n = *static_cast<const int *>(v.constData()); break;
        case QMetaType::LongLong: n = *static_cast<const qlonglong *>(v.constData()); break;
        default: n = v.toLongLong();
        }
        // 24 bytes hold any qint64, whose longest form is 20 characters including the sign.
        char buf[24];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
        out.append(buf, size_t(end - buf));
        return;
    }
    case FieldType::Boolean:
        out += v.toBool() ? "True" : "False";
        return;
    case FieldType::Single:
    case FieldType::Double: {
        // format() gives only ASCII for numbers, so the Latin-1 bytes are the UTF-8 bytes.
        const QByteArray text = format(v, type).toLatin1();
        out.append(text.constData(), size_t(text.size()));
        return;
    }
    default:
        if (v.typeId() == QMetaType::QString)
            appendEscapedText(out, *static_cast<const QString *>(v.constData()));
        else
            appendEscapedText(out, v.toString());
    }
}

bool appendStoredDate(std::string &out, const QString &text)
{
    qint64 packed = 0; // yyyyMMddhhmmss
    if (!packDateText(text, &packed))
        return false;
    // The packed number holds decimal digit pairs; for example its last six digits 123456 give
    // hour 12, minute 34, second 56.
    const int second = int(packed % 100), minute = int(packed / 100 % 100), hour = int(packed / 10000 % 100);
    const int day = int(packed / 1000000 % 100), month = int(packed / 100000000 % 100);
    const int year = int(packed / 10000000000);
    // What a wall-clock date of other digits would write (a year before
    // 1000, a day that does not exist) is left to the general way.
    if (year < 1000 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return false;
    appendDateTime(out, year, month, day, hour, minute, second);
    return true;
}

QVariant parseBytes(const char *text, qsizetype size, int type, bool *ok)
{
    *ok = true;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        long long n = 0;
        if (fromChars(text, size, &n))
            return QVariant(static_cast<int>(n));
        break;
    }
    case FieldType::Single:
    case FieldType::Double: {
        double d = 0;
        if (fromChars(text, size, &d))
            return QVariant(d);
        break;
    }
    case FieldType::Date: {
        // The form the writer uses; any other goes the long way.
        if (size != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
            break;
        const int parts[6] = {digits(text, 4),      digits(text + 5, 2),  digits(text + 8, 2),
                              digits(text + 11, 2), digits(text + 14, 2), digits(text + 17, 2)};
        // -1 marks a part that is not all digits (QDate would take it as
        // the year 1 BC).
        if (std::any_of(std::begin(parts), std::end(parts), [](int p) { return p < 0; }))
            break;
        // QDate and QTime reject values such as month 13 or hour 24; those fall to parse(), which
        // decides for itself.
        const QDate d(parts[0], parts[1], parts[2]);
        const QTime t(parts[3], parts[4], parts[5]);
        if (!d.isValid() || !t.isValid())
            break;
        return QVariant(QDateTime(d, t));
    }
    case FieldType::Boolean:
        // Only the writer's exact capitalization is matched here; "true", "1" and others go to
        // parse().
        if (size == 4 && memcmp(text, "True", 4) == 0)
            return true;
        if (size == 5 && memcmp(text, "False", 5) == 0)
            return false;
        break;
    default:
        return QString::fromUtf8(text, size);
    }
    // Reached only through a break; parse() sets *ok again from the text.
    return parse(QString::fromUtf8(text, size), type, ok);
}

} // namespace tess::RowsetValueText
