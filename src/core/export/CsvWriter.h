#pragma once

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
class CsvWriter
{
public:
    // Called every few hundred rows with the rows written; false cancels.
    using Progress = std::function<bool(int written, int total)>;

    static QByteArray field(const QVariant &value);
    static bool write(QIODevice &out, const ExportTable &table, const Progress &progress = {}, QString *error = nullptr);
    // Into a temporary file renamed to `path` at the end: a cancel or a
    // failure leaves nothing behind (and an existing file unchanged).
    static bool writeFile(const QString &path, const ExportTable &table, const Progress &progress = {},
                          QString *error = nullptr);
};

} // namespace tess
