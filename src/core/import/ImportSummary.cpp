#include "ImportSummary.h"

#include <QStringList>

namespace tess {

QString ImportSummary::text() const
{
    QStringList lines;
    QString head = QStringLiteral("%1 imported").arg(imported);
    if (updated)
        head += QStringLiteral(", %1 updated").arg(updated);
    if (alreadyThere)
        head += QStringLiteral(", %1 already there").arg(alreadyThere);
    if (!skipped.isEmpty())
        head += QStringLiteral(", %1 skipped").arg(skipped.size());
    if (stopped)
        head += QStringLiteral(" (stopped)");
    lines << head + QLatin1Char('.');
    for (const Skipped &s : skipped)
        lines << s.item + QStringLiteral(": ") + s.reason;
    return lines.join(QLatin1Char('\n'));
}

} // namespace tess
