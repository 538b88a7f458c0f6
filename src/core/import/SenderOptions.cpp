/*
 * Keeps each order sender's options in a text file of its own and the list of senders in another.
 * An options file holds the subject filter, the delimiter and the alternative delimiter on its
 * first three lines, the four group keys joined by ";" on line four, and one mapping row per
 * further line with key, caption and code joined by "|~". fileName and pathIn turn an address into
 * the file's path, which loadFrom, saveIn and removeFrom share. Every file is read through
 * readLines and written through writeLines.
 */
#include "SenderOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace tess {

namespace {

const QString kSeparator = QStringLiteral("|~");

QStringList readLines(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as no lines, so load then yields default options.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // The newline writeLines puts after the last line would otherwise leave an empty last entry.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString &l : lines)
        f.write(l.toUtf8() + '\n');
    return f.commit();
}

} // namespace

QString SenderOptions::fileName(const QString &senderAddress)
{
    // Example: " Ab@Cd " gives "ab_cd".
    QString name = senderAddress.trimmed().toLower();
    name.replace(QLatin1Char('@'), QLatin1Char('_'));
    for (QChar &c : name) {
        // Only ASCII letters and digits pass, so accented letters also become "_".
        const bool allowed = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'.' || c == u'-' || c == u'+'
            || c == u'_';
        if (!allowed)
            c = QLatin1Char('_');
    }
    // Every leading dot goes, so an address of dots only ends empty and is handled like a blank
    // address.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

QString SenderOptions::pathIn(const QString &folder, const QString &senderAddress)
{
    const QString name = fileName(senderAddress);
    if (name.isEmpty())
        return {};
    const QDir dir(folder);
    // The search for another spelling runs only when the exact name is missing, so the lower-case
    // file wins whenever both exist.
    if (!QFileInfo::exists(dir.filePath(name))) {
        // A name holds no wildcard characters, so it matches itself only,
        // without regard to case.
        const QStringList older = dir.entryList({name}, QDir::Files, QDir::Name);
        if (!older.isEmpty())
            return dir.filePath(older.first());
    }
    return dir.filePath(name);
}

SenderOptions SenderOptions::loadFrom(const QString &folder, const QString &senderAddress)
{
    const QString path = pathIn(folder, senderAddress);
    return path.isEmpty() ? SenderOptions() : load(path);
}

bool SenderOptions::saveIn(const QString &folder, const QString &senderAddress) const
{
    const QString name = fileName(senderAddress);
    // A blank address counts as saved although nothing is written.
    if (name.isEmpty())
        return true;
    const QString older = pathIn(folder, senderAddress);
    const QString path = QDir(folder).filePath(name);
    // The older file is removed only after the new one is saved, so a failed save keeps the
    // options in the older file.
    if (!save(path))
        return false;
    // When pathIn found the exact name both paths are equal and nothing is removed.
    if (older != path)
        QFile::remove(older);
    return true;
}

void SenderOptions::removeFrom(const QString &folder, const QString &senderAddress)
{
    const QString path = pathIn(folder, senderAddress);
    if (!path.isEmpty())
        QFile::remove(path);
}

SenderOptions SenderOptions::load(const QString &path)
{
    SenderOptions o;
    const QStringList lines = readLines(path);
    o.subjectFilter = lines.value(0);
    o.delimiter = lines.value(1);
    o.alternativeDelimiter = lines.value(2);
    // Fewer than four group values leave all four groups at 0; a value that is not a number also
    // reads as 0.
    const QStringList groups = lines.value(3).split(QLatin1Char(';'));
    if (groups.size() >= 4) {
        o.orderGroup = groups[0].trimmed().toInt();
        o.companyGroup = groups[1].trimmed().toInt();
        o.personGroup = groups[2].trimmed().toInt();
        o.materialGroup = groups[3].trimmed().toInt();
    }
    // Lines from index 4 on are mapping rows; a line with fewer than three pieces is skipped, and
    // a code that does not parse becomes 0.
    for (qsizetype i = 4; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(kSeparator);
        if (parts.size() < 3)
            continue;
        o.mapping.append({parts[0], parts[1], parts[2].trimmed().toInt()});
    }
    return o;
}

bool SenderOptions::save(const QString &path) const
{
    QStringList lines{subjectFilter, delimiter, alternativeDelimiter,
                      QStringLiteral("%1;%2;%3;%4").arg(orderGroup).arg(companyGroup).arg(personGroup).arg(materialGroup)};
    for (const OrderMapping &m : mapping) {
        // Rows without a key or with code 0 are not written, so after a save and a load they are
        // gone.
        if (m.sourceKey.trimmed().isEmpty() || m.code == 0)
            continue;
        lines << m.sourceKey + kSeparator + m.caption + kSeparator + QString::number(m.code);
    }
    return writeLines(path, lines);
}

namespace SenderList {

QStringList load(const QString &path)
{
    QStringList out;
    // Entries are trimmed and blank lines dropped, as save does, so load returns the list save
    // wrote.
    for (const QString &l : readLines(path)) {
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    }
    return out;
}

bool save(const QString &path, const QStringList &senders)
{
    QStringList lines;
    for (const QString &s : senders) {
        if (!s.trimmed().isEmpty())
            lines << s.trimmed();
    }
    return writeLines(path, lines);
}

bool contains(const QStringList &senders, const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return false;
    for (const QString &s : senders) {
        // Both sides are trimmed before comparing, and a blank address never matches, not even a
        // blank entry.
        if (s.trimmed().compare(a, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace SenderList

} // namespace tess
