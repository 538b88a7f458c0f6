#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// A list of values an editor offers for completion (cities, departments,
// ...), kept one per line in a file of the program folder ("afcity.dat").
class RememberedValues
{
public:
    RememberedValues() = default;
    explicit RememberedValues(QString filePath);

    // Reads the file when it exists.
    void load();
    // The first entry that begins with `typed` without regard to case; empty
    // when none (or when `typed` is empty).
    QString completionFor(const QString &typed) const;
    // Adds the trimmed text unless it is empty or an entry already begins
    // with it, then rewrites the file. Returns false when the file could not
    // be written.
    bool remember(const QString &text);

    const QStringList &values() const { return m_values; }
    const QString &filePath() const { return m_filePath; }

    // "afcity.dat" and its siblings in the program folder.
    static RememberedValues forFile(const QString &fileName);

private:
    QString m_filePath;
    QStringList m_values;
};

} // namespace tess
