/*
 * Finds and removes repeated persons among participant rows, each row a list of texts with the
 * person key in a given column.
 */
#include "EventParticipants.h"

#include <QSet>

namespace tess::EventParticipants {

namespace {

// A missing column or text that is no number reads as 0, meaning no person.
qint64 personOf(const QStringList &row, int personColumn) { return row.value(personColumn).trimmed().toLongLong(); }

} // namespace

bool holds(const QVector<QStringList> &rows, int personColumn, qint64 personKey, int exceptRow)
{
    if (personKey <= 0)
        return false;
    for (int i = 0; i < rows.size(); ++i)
        if (i != exceptRow && personOf(rows[i], personColumn) == personKey)
            return true;
    return false;
}

QVector<QStringList> once(const QVector<QStringList> &rows, int personColumn)
{
    QVector<QStringList> out;
    QSet<qint64> seen;
    for (const QStringList &row : rows) {
        const qint64 person = personOf(row, personColumn);
        // Example: rows with persons 5, 0, 5, 0 keep the first, second and fourth; rows without a
        // person are never dropped.
        if (person > 0 && seen.contains(person))
            continue;
        seen.insert(person);
        out << row;
    }
    return out;
}

} // namespace tess::EventParticipants
