/*
 * Builds CSV text in a byte buffer and hands it to a QIODevice in pieces of about 64 KiB. Every
 * field call goes through separate(), which puts a comma before each field but the row's first.
 * endRow() closes a row with CRLF and is the only place a flush is triggered. The first failed
 * write is kept with its error string; after it nothing more is written, and finish() reports it.
 * write() drives a whole ExportTable, and writeFile() wraps that in ExportFile so a cancel or
 * failure leaves no partial file.
 */
#include "CsvWriter.h"

#include "ExportFile.h"
#include "Utf8Text.h"

#include "core/data/LoadedValues.h"
#include "core/data/Recordset.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace tess {

namespace {

// Flush threshold of 65536 bytes; the constructor reserves a quarter more so a row that crosses
// the threshold seldom makes the buffer grow.
constexpr qsizetype kChunk = 1 << 16;

// Only a comma, a double quote, CR or LF forces quotes; leading or trailing spaces are written as
// they stand.
bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\n' || u == u'\r')
            return true;
    }
    return false;
}

} // namespace

CsvWriter::CsvWriter(QIODevice &out) : m_out(out) { m_buffer.reserve(kChunk + kChunk / 4); }

void CsvWriter::begin(const QStringList &headers)
{
    // The UTF-8 byte order mark must be the first bytes of the stream, so it goes in before the
    // headings.
    m_buffer += "\xEF\xBB\xBF";
    for (const QString &h : headers)
        addText(h);
    endRow();
}

void CsvWriter::separate()
{
    if (m_rowStarted)
        m_buffer += ',';
    m_rowStarted = true;
}

void CsvWriter::addText(QStringView text)
{
    separate();
    if (!needsQuotes(text)) {
        Utf8Text::append(m_buffer, text);
        return;
    }
    m_buffer += '"';
    // start is the first byte of the field's own UTF-8, after the opening quote, so the count
    // below ignores that quote.
    const qsizetype start = m_buffer.size();
    Utf8Text::append(m_buffer, text);
    const qsizetype quotes = std::count(m_buffer.cbegin() + start, m_buffer.cend(), '"');
    // UTF-8 multibyte sequences never contain the byte 0x22, so counting bytes counts only real
    // quotes. Copying from the back keeps the write position at or after the read position, so
    // nothing is overwritten before it is read. Example: a"b is three bytes; quotes is 1, the
    // buffer grows by one, and the loop writes b, then the quote twice, then a, giving a""b.
    if (quotes) { // double them, from the back, in place
        const qsizetype end = m_buffer.size();
        m_buffer.resize(end + quotes);
        char *b = m_buffer.data();
        for (qsizetype from = end, to = end + quotes; from > start;) {
            const char c = b[--from];
            b[--to] = c;
            if (c == '"')
                b[--to] = '"';
        }
    }
    m_buffer += '"';
}

void CsvWriter::addField(const QVariant &value)
{
    // A null or invalid value still gets its separator, so later fields stay in their columns.
    if (value.isNull() || !value.isValid()) {
        separate();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        // The QString is read in place instead of being copied through toString().
        addText(*static_cast<const QString *>(value.constData()));
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        separate();
        // These integer types all fit a qint64; ULongLong is not listed and goes to the text
        // branch below.
        Utf8Text::appendNumber(m_buffer, value.toLongLong());
        return;
    case QMetaType::QDateTime: {
        separate();
        const QDateTime dt = value.toDateTime();
        // A time of exactly 00:00:00 is written as a date alone, so a value at midnight reads the
        // same as a whole day.
        if (dt.time() == QTime(0, 0))
            Utf8Text::appendIsoDate(m_buffer, dt.date());
        else
            Utf8Text::appendIsoDateTime(m_buffer, dt);
        return;
    }
    case QMetaType::QDate:
        separate();
        Utf8Text::appendIsoDate(m_buffer, value.toDate());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        separate();
        // QByteArray::number ignores the locale, so the decimal point is always a dot; the
        // shortest form reads back to the same double and may use an exponent for very large or
        // small values.
        m_buffer += QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::Bool:
        separate();
        m_buffer += value.toBool() ? "TRUE" : "FALSE";
        return;
    default:
        addText(value.toString());
    }
}

void CsvWriter::addField(const QVariant &value, int fieldType)
{
    // Date columns read as stored text skip the QDateTime conversion when packDateText accepts the
    // text; other types, or text it rejects, fall through to addField(value).
    if (fieldType == FieldType::Date && value.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(value.constData());
        qint64 packed;
        if (packDateText(text, &packed)) {
            separate();
            const QStringView view(text);
            // The first ten characters are the date. Example: for stored text of the form
            // yyyy-MM-dd HH:mm:ss, first(10) gives yyyy-MM-dd, and when packed has a time of day,
            // sliced(11) appends HH:mm:ss after a T instead of the space.
            Utf8Text::append(m_buffer, view.first(10));
            if (packed % 1000000 != 0) { // a time of day
                m_buffer += 'T';
                Utf8Text::append(m_buffer, view.sliced(11));
            }
            return;
        }
    }
    addField(value);
}

void CsvWriter::endRow()
{
    // Rows end with CRLF, and a flush happens only here, so a write never splits a row across two
    // flush decisions.
    m_buffer += "\r\n";
    m_rowStarted = false;
    maybeFlush();
}

void CsvWriter::maybeFlush()
{
    if (m_buffer.size() >= kChunk)
        flush();
}

bool CsvWriter::flush()
{
    if (m_failed)
        return false;
    // A short write counts as a failure just like an error return.
    if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size()) {
        m_failed = true;
        m_error = m_out.errorString();
    }
    m_buffer.resize(0); // keeps its room (clear() would free it)
    return !m_failed;
}

bool CsvWriter::finish(QString *error)
{
    // Writes whatever is left in the buffer; the stored error is copied out only when that or an
    // earlier write failed.
    if (flush())
        return true;
    if (error)
        *error = m_error;
    return false;
}

QByteArray CsvWriter::field(const QVariant &value)
{
    // The device is never written to: addField never flushes, so the encoded field, quoted when
    // needed and without a comma, stays in m_buffer.
    QBuffer unused;
    CsvWriter w(unused);
    w.addField(value);
    return w.m_buffer;
}

bool CsvWriter::write(QIODevice &out, const ExportTable &table, const Progress &progress, QString *error)
{
    CsvWriter w(out);
    w.begin(table.headers);
    const int columns = int(table.headers.size());
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c = 0; c < columns; ++c)
            w.addField(table.value(r, c));
        w.endRow();
        // Every 500 rows, a write failure ends the loop and finish() then reports it. A false from
        // progress returns Cancelled at once, without flushing the rest of the buffer.
        if ((r + 1) % 500 == 0) {
            if (w.failed())
                break;
            if (progress && !progress(r + 1, table.rowCount)) {
                if (error)
                    *error = ExportFile::cancelled();
                return false;
            }
        }
    }
    return w.finish(error);
}

bool CsvWriter::writeFile(const QString &path, const ExportTable &table, const Progress &progress, QString *error)
{
    return ExportFile::write(path, [&](QIODevice &out, QString *why) { return write(out, table, progress, why); },
                             error);
}

} // namespace tess
