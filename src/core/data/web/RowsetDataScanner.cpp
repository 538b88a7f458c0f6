/*
 * Reads the `<rs:data>` part of a rowset document straight from UTF-8 bytes into Recordset rows,
 * without a general XML parser. `scan` walks the sections (plain rows, insert, delete, update) and
 * calls `readRow` for each `<z:row`. `readRow` splits attributes, maps names to fields through
 * `fieldOf`, and parses values through `parseValue`. `readAttributeValue` and `readNulls` feed it
 * the attribute text. Scanner state is shared across these calls: the cursor `m_p`/`m_end`, the
 * per-row `m_seen` flags, the `m_expected` field guess, the `m_decoded` buffer and the per-field
 * date caches. Any byte the scanner does not accept makes `scan` return false.
 */
#include "core/data/web/RowsetDataScanner.h"

#include "core/data/web/RowsetValueText.h"

#include <QUtf8StringView>

#include <array>
#include <cstring>

namespace tess {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isNameChar(char c)
{
    // The table is built once, on the first call, and then answers each byte by lookup; bytes at
    // or above 0x80 are never name characters.
    static const auto table = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                || c == '-' || c == '.' || c == ':';
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

// The UTF-8 of one code point, for a character reference.
bool appendCodePoint(std::string &out, uint cp)
{
    // Only the characters XML allows.
    if (cp == 0 || (cp < 0x20 && cp != 0x9 && cp != 0xA && cp != 0xD) || (cp >= 0xD800 && cp <= 0xDFFF)
        || cp == 0xFFFE || cp == 0xFFFF || cp > 0x10FFFF)
        return false;
    // Standard UTF-8 widths. For example, 0xE9 falls in the two-byte branch: 0xC0|(0xE9>>6) gives
    // 0xC3, and 0x80|(0xE9&0x3F) gives 0xA9.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return true;
}

} // namespace

// Names are kept as UTF-8 so attribute names can be compared byte for byte. `m_seen` and `m_dates`
// hold one entry per field type.
RowsetDataScanner::RowsetDataScanner(const QStringList &attributeNames, const QVector<int> &types)
    : m_types(types), m_seen(size_t(types.size()), 0), m_dates(size_t(types.size()))
{
    m_names.reserve(attributeNames.size());
    for (const QString &n : attributeNames)
        m_names << n.toUtf8();
}

void RowsetDataScanner::skipSpace()
{
    while (m_p < m_end && isSpace(*m_p))
        ++m_p;
}

int RowsetDataScanner::fieldOf(const char *name, qsizetype size)
{
    // Rows list their fields in schema order, so the next field is tried
    // first.
    const int count = int(m_names.size());
    // Each field is tried once, in a circle from the guess. With names a, b, c and `m_expected` 1,
    // a search for "a" tries 1, 2, then 0. It finds 0 and sets the guess to 1.
    for (int i = 0; i < count; ++i) {
        const int f = (m_expected + i) % count;
        const QByteArray &n = m_names[f];
        if (n.size() == size && memcmp(n.constData(), name, size_t(size)) == 0) {
            m_expected = f + 1;
            return f;
        }
    }
    return -1;
}

bool RowsetDataScanner::readAttributeValue(const char **text, qsizetype *size)
{
    if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
        return false;
    const char quote = *m_p++;
    const char *start = m_p;
    // A value runs to the next quote of the same kind, so the other quote mark may appear inside
    // it.
    const char *stop = static_cast<const char *>(memchr(start, quote, size_t(m_end - start)));
    if (!stop)
        return false;
    // Blanks are taken as they stand; other white space and references
    // need decoding, other bytes below 0x20 and "<" are no XML.
    bool decode = false;
    bool ascii = true;
    for (const char *p = start; p < stop; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20) {
            if (!isSpace(char(c)))
                return false;
            decode = true;
        } else if (c == '<') {
            return false;
        } else if (c == '&') {
            decode = true;
        } else if (c >= 0x80) {
            ascii = false;
        }
    }
    // The cursor passes the closing quote before the UTF-8 check, but a false result still fails
    // the whole row.
    m_p = stop + 1;
    if (!ascii && !QUtf8StringView(start, stop - start).isValidUtf8())
        return false;
    // Fast path: the returned text points into the input itself, with no copy.
    if (!decode) {
        *text = start;
        *size = stop - start;
        return true;
    }
    // Entities and character references; literal white space becomes a
    // blank, as XML's attribute value normalization says.
    m_decoded.clear(); // keeps its room for the next value
    m_decoded.reserve(size_t(stop - start));
    for (const char *p = start; p < stop;) {
        // Plain runs go over in one piece (text columns are mostly words
        // between blanks).
        const char *run = p;
        while (p < stop && *p != '&' && !isSpace(*p))
            ++p;
        if (p > run)
            m_decoded.append(run, size_t(p - run));
        if (p >= stop)
            break;
        if (isSpace(*p)) {
            // A line end CR LF is one line end before it becomes a blank.
            if (*p == '\r' && p + 1 < stop && p[1] == '\n')
                ++p;
            m_decoded += ' ';
            ++p;
            continue;
        }
        const char *semi = static_cast<const char *>(memchr(p, ';', size_t(stop - p)));
        if (!semi)
            return false;
        const QByteArrayView ref(p + 1, semi - p - 1);
        if (ref == "amp")
            m_decoded += '&';
        else if (ref == "lt")
            m_decoded += '<';
        else if (ref == "gt")
            m_decoded += '>';
        else if (ref == "quot")
            m_decoded += '"';
        else if (ref == "apos")
            m_decoded += '\'';
        else if (ref.size() > 1 && ref.size() <= 9 && ref[0] == '#') {
            bool ok = false;
            const uint cp = (ref[1] == 'x') ? QByteArray(ref.sliced(2).data(), ref.size() - 2).toUInt(&ok, 16) : QByteArray(ref.sliced(1).data(), ref.size() - 1).toUInt(&ok, 10);
            if (!ok || !appendCodePoint(m_decoded, cp))
                return false;
        } else {
            return false;
        }
        p = semi + 1;
    }
    *text = m_decoded.data();
    *size = qsizetype(m_decoded.size());
    return true;
}

namespace {

// The digits of the writer's date form "yyyy-MM-ddThh:mm:ss" as one number.
bool packedDate(const char *text, qsizetype size, qint64 *key)
{
    // Only the exact 19-character form is packed. The five separator positions are skipped
    // unchecked, so the key is the 14 digits in order, and other texts go to the normal parser.
    if (size != 19)
        return false;
    qint64 n = 0;
    for (int i = 0; i < 19; ++i) {
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16)
            continue;
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
    }
    *key = n;
    return true;
}

} // namespace

// Making a local-time QDateTime asks the C library for the zone every time;
// equal date texts, common in a rowset (a project's tasks share their
// dates), share one value, as they do in a local read.
QVariant RowsetDataScanner::parseValue(int field, const char *text, qsizetype size, bool *ok)
{
    // The cache stops growing at 200000 entries per field. Dates past that are still parsed, just
    // not kept.
    constexpr qsizetype cacheLimit = 200000;
    qint64 key = 0;
    // Non-date fields, and dates not in the packed form, always go to the uncached parser.
    if (m_types[field] != FieldType::Date || !packedDate(text, size, &key))
        return RowsetValueText::parseBytes(text, size, m_types[field], ok);
    QHash<qint64, QVariant> &cache = m_dates[size_t(field)];
    if (const auto hit = cache.constFind(key); hit != cache.constEnd()) {
        *ok = true;
        return *hit;
    }
    QVariant value = RowsetValueText::parseBytes(text, size, FieldType::Date, ok);
    if (*ok && cache.size() < cacheLimit)
        cache.insert(key, value);
    return value;
}

// The value is a blank-separated list of field names. For example, "b c" with names a, b, c
// appends 1 then 2. An unknown name fails, and an empty or all-blank value adds nothing.
bool RowsetDataScanner::readNulls(const char *text, qsizetype size, QVector<int> *nulls) const
{
    const char *p = text;
    const char *end = text + size;
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        const char *start = p;
        while (p < end && *p != ' ')
            ++p;
        if (p == start)
            break;
        int found = -1;
        for (int f = 0; f < m_names.size() && found < 0; ++f) {
            if (m_names[f].size() == p - start && memcmp(m_names[f].constData(), start, size_t(p - start)) == 0)
                found = f;
        }
        if (found < 0)
            return false;
        nulls->append(found);
    }
    return true;
}

bool RowsetDataScanner::readRow(QVector<QVariant> *values, QVector<int> *nulls)
{
    // m_p stands after "<z:row".
    values->fill(QVariant(), m_types.size());
    QVariant *out = values->data();
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_expected = 0;
    bool sawNulls = false;
    for (;;) {
        const char *beforeSpace = m_p;
        skipSpace();
        if (m_p >= m_end)
            return false;
        if (*m_p == '/')
            return expect("/>");
        // White space must come before each attribute. `<z:row a="1"b="2"/>` fails on b.
        if (m_p == beforeSpace)
            return false; // attributes are separated by white space
        const char *name = m_p;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        const qsizetype nameSize = m_p - name;
        if (nameSize == 0)
            return false;
        skipSpace();
        if (!expect("="))
            return false;
        skipSpace();
        const char *text = nullptr;
        qsizetype size = 0;
        if (!readAttributeValue(&text, &size))
            return false;
        // The null list is a reserved attribute, allowed once per row.
        if (nameSize == 9 && memcmp(name, "tess:null", 9) == 0) {
            if (sawNulls || !readNulls(text, size, nulls))
                return false;
            sawNulls = true;
            continue;
        }
        // Any other prefixed name is refused, and so is a field given twice in the same row.
        const int f = memchr(name, ':', size_t(nameSize)) ? -1 : fieldOf(name, nameSize);
        if (f < 0 || m_seen[f])
            return false;
        m_seen[f] = true;
        bool ok = false;
        out[f] = parseValue(f, text, size, &ok);
        if (!ok)
            return false;
    }
}

bool RowsetDataScanner::scan(const char *begin, const char *end, std::vector<Recordset::Row> *rows)
{
    m_p = begin;
    m_end = end;
    skipSpace();
    if (!expect("<rs:data>"))
        return false;
    Section section = Section::Plain;
    QVector<QVariant> values;
    QVector<int> nulls;
    for (;;) {
        skipSpace();
        // A `tess:null` list is only meaningful in an update's changed row. Anywhere else it makes
        // the scan fail.
        if (expect("<z:row")) {
            nulls.clear();
            if (!readRow(&values, &nulls) || !nulls.isEmpty())
                return false;
            Recordset::Row row;
            row.values = values;
            if (section == Section::Insert) {
                row.state = RowState::New;
            } else if (section == Section::Delete) {
                // A deleted row keeps its read values as the original too.
                row.original = values;
                row.state = RowState::Deleted;
            }
            rows->push_back(std::move(row));
        } else if (section == Section::Plain && expect("<rs:insert>")) {
            section = Section::Insert;
        } else if (section == Section::Plain && expect("<rs:delete>")) {
            section = Section::Delete;
        } else if (section == Section::Insert && expect("</rs:insert>")) {
            section = Section::Plain;
        } else if (section == Section::Delete && expect("</rs:delete>")) {
            section = Section::Plain;
        } else if (section == Section::Plain && expect("<rs:update>")) {
            // One original row, then the changed values (and the fields
            // set to nothing), as the writer puts them.
            QVector<QVariant> original;
            skipSpace();
            if (!expect("<rs:original>"))
                return false;
            skipSpace();
            nulls.clear();
            if (!expect("<z:row") || !readRow(&original, &nulls) || !nulls.isEmpty())
                return false;
            skipSpace();
            if (!expect("</rs:original>"))
                return false;
            skipSpace();
            // `nulls` is empty here, since the original row had to carry none.
            if (!expect("<z:row") || !readRow(&values, &nulls))
                return false;
            skipSpace();
            if (!expect("</rs:update>"))
                return false;
            Recordset::Row row;
            row.original = original;
            row.values = original;
            // Changes overlay the original: only non-null values replace it, then listed nulls
            // clear fields. For example, original [1, "a", 5] with changed b="x" and tess:null="c"
            // gives [1, "x", null].
            for (int c = 0; c < values.size(); ++c) {
                if (!values[c].isNull())
                    row.values[c] = values[c];
            }
            for (int c : std::as_const(nulls))
                row.values[c] = QVariant();
            row.state = RowState::Modified;
            rows->push_back(std::move(row));
        } else if (section == Section::Plain && expect("</rs:data>")) {
            skipSpace();
            if (!expect("</xml>"))
                return false;
            skipSpace();
            // Only white space may follow the closing `</xml>`; anything else fails the scan.
            return m_p == m_end;
        } else {
            return false;
        }
    }
}

} // namespace tess
