/*
 * Builds a person's display name from its name parts, and the editor caption from that name.
 */
#include "PersonName.h"

#include <QStringList>

namespace tess::PersonName {

QString fullname(const QString &first, const QString &middle, const QString &last)
{
    QStringList parts;
    for (const QString &p : {first, middle, last})
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    return parts.join(QLatin1Char(' '));
}

QString caption(const QString &first, const QString &last)
{
    // The middle name plays no part here: first " Ann " and last "Lee" give "Ann Lee - Person".
    const QString name = fullname(first, QString(), last);
    return (name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - Person");
}

} // namespace tess::PersonName
