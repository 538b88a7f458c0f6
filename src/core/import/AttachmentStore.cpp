/*
 * Saves an imported message's HTML body and attachments as files in a per-document folder and
 * records them in DocumentFiles. store names each file through safeFileName and then
 * uniqueFileName, then brings the document's rows in line with the written paths. The HTML body,
 * when present, always takes HTMLPart.htm, which no attachment can claim.
 */
#include "AttachmentStore.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tess {

namespace {

DataStatus failure(const QString &text)
{
    DataStatus st;
    st.ok = false;
    st.description = text;
    return st;
}

const QString kHtmlPart = QStringLiteral("HTMLPart.htm");

} // namespace

QString AttachmentStore::safeFileName(const QString &name)
{
    // Only the part after the last slash or backslash is kept; then control characters and colons
    // are dropped and leading dots stripped. For example, "..\dir\.a:b" becomes "ab".
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar c : n) {
        if (c.unicode() >= 32 && c != u':')
            clean.append(c);
    }
    clean = clean.trimmed();
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    return clean.isEmpty() ? QStringLiteral("attachment") : clean;
}

QString AttachmentStore::uniqueFileName(const QString &name, QStringList &taken)
{
    QString candidate = name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    // Names are compared case-insensitively. With "Report.pdf" taken, "report.pdf" becomes "report
    // (2).pdf", or "report (3).pdf" if that is taken too.
    for (int n = 2; taken.contains(candidate, Qt::CaseInsensitive); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
    taken << candidate;
    return candidate;
}

QString AttachmentStore::documentFolder(const QString &attachFolder, int documentKey)
{
    return QDir(attachFolder).filePath(QStringLiteral("Document") + QString::number(documentKey));
}

DataStatus AttachmentStore::store(DataGateway &gateway, const QString &attachFolder, int documentKey,
                                  const ImportedMessage &message, QStringList *written)
{
    // With nothing to write, the folder and rows are left alone and the default status is
    // returned.
    if (message.htmlBody.isEmpty() && message.attachments.isEmpty())
        return {};
    const QString folder = documentFolder(attachFolder, documentKey);
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("Cannot create the folder ") + folder);

    QStringList paths;
    QStringList taken{kHtmlPart};
    const auto writeFile = [&](const QString &name, const QByteArray &data) {
        const QString path = QDir(folder).filePath(name);
        // QSaveFile writes to a temporary file and replaces the target only on commit. The first
        // failure ends the store.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
            return failure(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + f.errorString());
        paths << path;
        return DataStatus();
    };
    if (!message.htmlBody.isEmpty()) {
        if (DataStatus st = writeFile(kHtmlPart, message.htmlBody.toUtf8()); !st)
            return st;
    }
    for (const MessageAttachment &a : message.attachments) {
        if (DataStatus st = writeFile(uniqueFileName(safeFileName(a.fileName), taken), a.data); !st)
            return st;
    }

    Recordset rs;
    DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from DocumentFiles where DocumentKey=? order by PKey"),
                                          {documentKey});
    if (!st)
        return st;
    // Rows of an earlier import lie in the document's folder: they are
    // reused, and the ones left over deleted.
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    qsizetype next = 0;
    // Say an earlier import left three rows under the folder and two files are written now. The
    // first two rows take the new paths in PKey order and the third is deleted; rows pointing
    // elsewhere stay.
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        if (!QDir::cleanPath(nullToEmpty(rs.value(QStringLiteral("FileLocation")))).startsWith(prefix))
            continue;
        if (next < paths.size())
            rs.setValue(QStringLiteral("FileLocation"), paths[next++]);
        else
            rs.deleteCurrent();
    }
    for (; next < paths.size(); ++next) {
        rs.addNew();
        rs.setValue(QStringLiteral("DocumentKey"), documentKey);
        rs.setValue(QStringLiteral("FileLocation"), paths[next]);
    }
    st = gateway.saveRecordset(rs);
    // written is filled only when the rows were saved.
    if (st && written)
        *written = paths;
    return st;
}

} // namespace tess
