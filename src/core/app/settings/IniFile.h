#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// An INI file read and written key by key, with the semantics the program's
// settings rely on: sections and keys match without regard to case, a
// missing key yields the caller's default, a present empty key yields "",
// one pair of surrounding double quotes is dropped on reading, and every
// other line (comments, unknown sections, order) survives a write. Values
// have no length limit. Writes replace the file atomically with mode 0600,
// since settings may name servers and users.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString read(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // Returns false when the file could not be written.
    bool write(const QString &section, const QString &key, const QString &value);
    bool remove(const QString &section, const QString &key);
    QStringList keys(const QString &section) const;
    QStringList sections() const;

private:
    QStringList load() const;
    bool save(const QStringList &lines) const;
    // Line index of the section header, or -1.
    static int findSection(const QStringList &lines, const QString &section);
    // Line index of the key inside the section starting at sectionLine, or -1.
    static int findKey(const QStringList &lines, int sectionLine, const QString &key);
    static int sectionEnd(const QStringList &lines, int sectionLine);

    QString m_path;
};

} // namespace tess
