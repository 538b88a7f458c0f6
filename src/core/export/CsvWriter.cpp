#include "CsvWriter.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>

namespace tess {

namespace {

QString isoText(const QDateTime &dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(Qt::ISODate);
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString plainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: return isoText(value.toDateTime());
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return value.toString();
    }
}

} // namespace

QByteArray CsvWriter::field(const QVariant &value)
{
    const QByteArray text = plainText(value).toUtf8();
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    QByteArray quoted = text;
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

bool CsvWriter::write(QIODevice &out, const ExportTable &table, const Progress &progress, QString *error)
{
    const auto put = [&](const QByteArray &bytes) {
        if (out.write(bytes) == bytes.size())
            return true;
        if (error)
            *error = out.errorString();
        return false;
    };
    QByteArray line = "\xEF\xBB\xBF";
    for (int c = 0; c < table.headers.size(); ++c)
        line += (c ? "," : "") + field(table.headers[c]);
    if (!put(line + "\r\n"))
        return false;
    QByteArray chunk;
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c = 0; c < table.headers.size(); ++c) {
            if (c)
                chunk += ',';
            chunk += field(table.value(r, c));
        }
        chunk += "\r\n";
        if ((r + 1) % 500 == 0) {
            if (!put(chunk))
                return false;
            chunk.clear();
            if (progress && !progress(r + 1, table.rowCount)) {
                if (error)
                    *error = QStringLiteral("Cancelled");
                return false;
            }
        }
    }
    return put(chunk);
}

bool CsvWriter::writeFile(const QString &path, const ExportTable &table, const Progress &progress, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(file, table, progress, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tess
