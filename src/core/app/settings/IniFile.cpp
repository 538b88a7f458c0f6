/*
 * Implements an INI file that keeps every line it does not touch. Each operation reloads the whole
 * file as a list of lines and scans for the section header, then for the key between that header
 * and the next one. A write edits only that one line, or inserts it, then saves the full list
 * through QSaveFile. Only the path is kept between calls, so each read sees the file as it is on
 * disk.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace tess {

namespace {

// A header only needs to begin with '[' and hold a ']' somewhere; text after the ']' is ignored,
// so "[Main] ; note" names Main.
bool isSectionHeader(const QString &trimmed) { return trimmed.startsWith(u'[') && trimmed.contains(u']'); }

QString sectionName(const QString &trimmed) { return trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed(); }

bool isComment(const QString &trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

// Splits "key=value" on the first '='. Returns false for lines that are no
// key assignment.
bool splitKeyValue(const QString &line, QString *key, QString *value)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed) || isSectionHeader(trimmed))
        return false;
    // The '=' is searched in the untrimmed line and both sides are trimmed afterwards. A line "=x"
    // gives an empty key, and "a=b=c" gives key a and value b=c.
    const int eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

QString unquote(const QString &value)
{
    // Only double quotes and only one pair: a value written as ""a"" reads as "a" with one pair
    // left.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QStringList IniFile::load() const
{
    QFile file(m_path);
    // A missing or unreadable file reads as no lines, so reads return defaults and a write creates
    // the file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

bool IniFile::save(const QStringList &lines) const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray data;
    for (const QString &line : lines) {
        data += line.toUtf8();
        data += '\n';
    }
    // A short write returns before commit, and QSaveFile then discards its temporary file, leaving
    // the old settings untouched.
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

int IniFile::findSection(const QStringList &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        // The first matching header wins, so a later copy of the same section is never read or
        // written.
        if (isSectionHeader(trimmed) && sectionName(trimmed).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(const QStringList &lines, int sectionLine)
{
    int i = sectionLine + 1;
    // The result is exclusive: the next header's index, or lines.size() for the last section.
    while (i < lines.size() && !isSectionHeader(lines[i].trimmed()))
        ++i;
    return i;
}

int IniFile::findKey(const QStringList &lines, int sectionLine, const QString &key)
{
    const int end = sectionEnd(lines, sectionLine);
    for (int i = sectionLine + 1; i < end; ++i) {
        QString k;
        // The first matching key in the section wins; later duplicates are ignored.
        if (splitKeyValue(lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const QStringList lines = load();
    const int s = findSection(lines, section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(lines, s, key);
    if (k < 0)
        return defaultValue;
    QString name, value;
    // This split cannot fail, since findKey matched this very line.
    splitKeyValue(lines[k], &name, &value);
    return unquote(value);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const QStringList lines = load();
    const int s = findSection(lines, section);
    return s >= 0 && findKey(lines, s, key) >= 0;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = load();
    // A line break inside a value would start a new key on reading.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString entry = key + u'=' + flat;
    int s = findSection(lines, section);
    if (s < 0) {
        // Adds a blank separator unless the file is empty or already ends blank. For example,
        // ["[A]","x=1"] becomes ["[A]","x=1","","[B]","k=v"].
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << entry;
        return save(lines);
    }
    const int k = findKey(lines, s, key);
    if (k >= 0) {
        lines[k] = entry;
    } else {
        // After the section's last non-blank line, so blank separators stay.
        int insertAt = sectionEnd(lines, s);
        while (insertAt > s + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, entry);
    }
    return save(lines);
}

bool IniFile::remove(const QString &section, const QString &key)
{
    QStringList lines = load();
    const int s = findSection(lines, section);
    // Removing an absent section or key counts as success and leaves the file untouched.
    if (s < 0)
        return true;
    const int k = findKey(lines, s, key);
    if (k < 0)
        return true;
    lines.removeAt(k);
    return save(lines);
}

QStringList IniFile::keys(const QString &section) const
{
    const QStringList lines = load();
    const int s = findSection(lines, section);
    QStringList result;
    if (s < 0)
        return result;
    const int end = sectionEnd(lines, s);
    for (int i = s + 1; i < end; ++i) {
        QString k;
        // Keys come in file order with duplicates kept; comments and blank lines are skipped by
        // splitKeyValue.
        if (splitKeyValue(lines[i], &k, nullptr))
            result << k;
    }
    return result;
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const QString &line : load()) {
        const QString trimmed = line.trimmed();
        if (isSectionHeader(trimmed))
            result << sectionName(trimmed);
    }
    return result;
}

} // namespace tess
