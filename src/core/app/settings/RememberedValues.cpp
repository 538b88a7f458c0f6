/*
 * Keeps an in-memory list of remembered lines read from one file, offers the first
 * case-insensitive prefix match as a completion, and adds new entries by rewriting the whole file.
 * forFile builds the path in the program folder and loads at once; a value made with the
 * constructor sees no stored lines until load runs.
 */
#include "RememberedValues.h"

#include "core/app/settings/ProgramFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace tess {

RememberedValues::RememberedValues(QString filePath) : m_filePath(std::move(filePath)) {}

RememberedValues RememberedValues::forFile(const QString &fileName)
{
    RememberedValues v(ProgramFolder::filePath(fileName));
    v.load();
    return v;
}

void RememberedValues::load()
{
    // Clearing first makes a second load replace the list rather than extend it; a missing or
    // unreadable file leaves it empty.
    m_values.clear();
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty())
            m_values << line;
    }
}

QString RememberedValues::completionFor(const QString &typed) const
{
    if (typed.isEmpty())
        return {};
    for (const QString &v : m_values)
        if (v.startsWith(typed, Qt::CaseInsensitive))
            return v;
    return {};
}

bool RememberedValues::remember(const QString &text)
{
    const QString value = text.trimmed();
    // A prefix match blocks the add: with "Berlin" stored, "ber" counts as known and returns true
    // without writing.
    if (value.isEmpty() || !completionFor(value).isEmpty())
        return true;
    m_values << value;
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file whole;
    // the new value stays in the list either way.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray data;
    for (const QString &v : m_values)
        data += v.toUtf8() + '\n';
    file.write(data);
    return file.commit();
}

} // namespace tess
