/*
 * Builds a printed order's second heading: a padded date line, then one line for each non-empty
 * party name, in the order sender company, sender person, recipient company, recipient person.
 */
#include "OrderSubtitle.h"

namespace tess {

QString orderSubtitle(const QString &dateText, const DocumentParties &parties)
{
    QString text = QStringLiteral("                             Date     ") + dateText;
    const auto add = [&text](const char *caption, const QString &name) {
        if (!name.isEmpty())
            text += QLatin1Char('\n') + QString::fromLatin1(caption) + name;
    };
    add(" From - ", parties.companyFromName);
    add(" From person - ", parties.personFromName);
    add(" To - ", parties.companyToName);
    add(" To person - ", parties.personToName);
    return text;
}

} // namespace tess
