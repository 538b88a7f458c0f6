/*
 * Turns a mail store path into message items and reads each item's bytes. list decides the kind: a
 * folder is a Maildir (cur files, then new) or holds .eml/.msg files; a file starting with "From "
 * is cut by splitMbox into offset stretches; any other file is one whole-file item with offset -1.
 * read then loads the whole file, or seeks to a stretch and undoes ">From " quoting.
 */
#include "MailSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tess {

namespace {

void addFiles(const QDir &dir, const QStringList &filters, QVector<MailItem> *items)
{
    QStringList names = dir.entryList(filters, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &n : names)
        items->append({n, dir.filePath(n)});
}

bool isMaildir(const QDir &dir)
{
    // Either cur or new is enough here to count as a Maildir.
    return QFileInfo(dir.filePath(QStringLiteral("cur"))).isDir() || QFileInfo(dir.filePath(QStringLiteral("new"))).isDir();
}

bool startsAsMbox(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "From ";
}

} // namespace

QVector<MailItem> MailSource::splitMbox(const QByteArray &data, const QString &path)
{
    // A message starts at a "From " line at the start of the file or after
    // an empty line; the empty line before the next one is not part of it.
    QVector<qint64> separators;
    if (data.startsWith("From "))
        separators << 0;
    // Moving p past the two newlines lets the next search begin at this "From ".
    for (qint64 p = 0; (p = data.indexOf("\n\nFrom ", p)) >= 0; p += 2)
        separators << p + 2;
    QVector<MailItem> items;
    const QString base = QFileInfo(path).fileName();
    for (qsizetype i = 0; i < separators.size(); ++i) {
        const qint64 lineEnd = data.indexOf('\n', separators[i]);
        const qint64 start = lineEnd < 0 ? data.size() : lineEnd + 1;
        // Example: "From a\nX\n\nFrom b\nY" has separators 0 and 10; the first message is bytes 7
        // to 9 ("X\n", the blank line dropped), the second runs from 17 to the end ("Y"). A final
        // "From " line without a newline gives length 0.
        const qint64 end = i + 1 < separators.size() ? separators[i + 1] - 1 : data.size();
        items.append({base + QLatin1Char('#') + QString::number(i + 1), path, start, std::max<qint64>(0, end - start)});
    }
    return items;
}

bool MailSource::list(const QString &path, QVector<MailItem> *items, QString *error)
{
    items->clear();
    const QFileInfo info(path);
    if (info.isDir()) {
        const QDir dir(path);
        if (isMaildir(dir)) {
            addFiles(QDir(dir.filePath(QStringLiteral("cur"))), {}, items);
            addFiles(QDir(dir.filePath(QStringLiteral("new"))), {}, items);
        } else {
            addFiles(dir, {QStringLiteral("*.eml"), QStringLiteral("*.EML"), QStringLiteral("*.msg"), QStringLiteral("*.MSG")},
                     items);
            // Sorting by name puts items with the same path side by side, so unique can drop the
            // repeats.
            std::sort(items->begin(), items->end(), [](const MailItem &a, const MailItem &b) { return a.name < b.name; });
            items->erase(std::unique(items->begin(), items->end(),
                                     [](const MailItem &a, const MailItem &b) { return a.path == b.path; }),
                         items->end());
        }
        return true;
    }
    // A folder always succeeds, even with no items; only a path that is neither folder nor
    // readable file fails.
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("%1: no such folder or file").arg(path);
        return false;
    }
    if (startsAsMbox(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return false;
        }
        *items = splitMbox(f.readAll(), path);
        return true;
    }
    items->append({info.fileName(), path});
    return true;
}

bool MailSource::read(const MailItem &item, QByteArray *raw, QString *error)
{
    QFile f(item.path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    // Whole-file items are returned unchanged, with no unquoting.
    if (item.offset < 0) {
        *raw = f.readAll();
        return true;
    }
    if (!f.seek(item.offset)) {
        *error = f.errorString();
        return false;
    }
    QByteArray data = f.read(item.length);
    // mboxrd quoting: ">From ", ">>From " ... lose one ">".
    QByteArray out;
    out.reserve(data.size());
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        end = end < 0 ? data.size() : end + 1;
        qsizetype q = pos;
        while (q < end && data.at(q) == '>')
            ++q;
        // Example: ">>From x" becomes ">From x"; a line of '>' not followed by "From " is copied
        // as it is.
        const bool quotedFrom = q > pos && data.mid(q, 5) == "From ";
        out.append(data.constData() + pos + (quotedFrom ? 1 : 0), end - pos - (quotedFrom ? 1 : 0));
        pos = end;
    }
    *raw = out;
    return true;
}

bool MailSource::isCompoundMsg(const MailItem &item)
{
    // Only whole-file items named .msg in any case are checked, by their first eight bytes.
    if (!item.name.endsWith(QLatin1String(".msg"), Qt::CaseInsensitive) || item.offset >= 0)
        return false;
    QFile f(item.path);
    static const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return f.open(QIODevice::ReadOnly) && f.read(8) == compoundSignature;
}

QString MailSource::compoundMsgReason()
{
    return QStringLiteral("a compound .msg file cannot be read; save the message as .eml");
}

} // namespace tess
