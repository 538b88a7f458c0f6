#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tess {

// A table to export: headings and a value per row and column.
struct ExportTable {
    QStringList headers;
    int rowCount = 0;
    std::function<QVariant(int row, int column)> value;
};

// Writes tables as CSV for spreadsheets (RFC 4180): UTF-8 with a
// byte-order mark, CRLF line ends, fields with separators, quotes or line
// breaks quoted and quotes doubled, dates in ISO 8601, numbers with a dot.
//
// Row by row into a device: begin() with the headings, then the fields of
// each row and endRow(), then finish(). Output is gathered and written in
// large pieces; the first failed write is kept and ends the writing.
class CsvWriter
{
public:
    // Called every few hundred rows with the rows written; false cancels.
    using Progress = std::function<bool(int written, int total)>;

    explicit CsvWriter(QIODevice &out);

    void begin(const QStringList &headers);
    void addField(const QVariant &value);
    // A value of a column of type `fieldType` (FieldType): a date given as
    // its stored text ("yyyy-MM-dd HH:mm:ss", RowValues::DatesAsText) is
    // written as a date.
    void addField(const QVariant &value, int fieldType);
    void addText(QStringView text);
    void endRow();
    // Writes what is gathered; false when a write failed (then or before).
    bool flush();
    bool finish(QString *error);
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }

    static QByteArray field(const QVariant &value);
    static bool write(QIODevice &out, const ExportTable &table, const Progress &progress = {}, QString *error = nullptr);
    // Into a temporary file renamed to `path` at the end: a cancel or a
    // failure leaves nothing behind (and an existing file unchanged).
    static bool writeFile(const QString &path, const ExportTable &table, const Progress &progress = {},
                          QString *error = nullptr);

private:
    void separate();
    void maybeFlush();

    QIODevice &m_out;
    QByteArray m_buffer;
    QString m_error;
    bool m_rowStarted = false;
    bool m_failed = false;
};

} // namespace tess
