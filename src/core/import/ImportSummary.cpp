/*
 * Counts and texts for one import run: `fail` sorts failed items into skipped ones or a failure
 * that ends the run, and `headline`, `details` and `text` turn the counts into what the user
 * reads.
 */
#include "ImportSummary.h"

#include <QLocale>
#include <QStringList>

namespace tess {

bool ImportSummary::fail(const QString &item, const DataStatus &status, int remaining)
{
    // A failure that need not repeat only skips this item and lets the run go on.
    if (!status.failsEveryRow()) {
        skip(item, status.text());
        return false;
    }
    failure = status.text();
    notDone = remaining;
    return true;
}

QString ImportSummary::headline() const
{
    // The C locale groups thousands with commas whatever the user's locale, so 3662 reads "3,662".
    const QLocale c = QLocale::c();
    QString head = c.toString(imported) + QStringLiteral(" imported");
    if (updated)
        head += QStringLiteral(", %1 updated").arg(c.toString(updated));
    if (alreadyThere)
        head += QStringLiteral(", %1 already there").arg(c.toString(alreadyThere));
    if (!skipped.isEmpty())
        head += QStringLiteral(", %1 skipped").arg(c.toString(qsizetype(skipped.size())));
    // Trailing periods are dropped so the reason's own full stop does not double: "the disk is
    // full." becomes "…, 5 not: the disk is full." and "(stopped)" is not added.
    if (!failure.isEmpty()) {
        QString why = failure.trimmed();
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return head + QStringLiteral(", %1 not: %2.").arg(c.toString(notDone), why);
    }
    if (stopped)
        head += QStringLiteral(" (stopped)");
    return head + QLatin1Char('.');
}

QString ImportSummary::details() const
{
    QStringList lines;
    lines.reserve(skipped.size());
    for (const Skipped &s : skipped)
        lines << s.item + QStringLiteral(": ") + s.reason;
    return lines.join(QLatin1Char('\n'));
}

QString ImportSummary::text() const
{
    const QString more = details();
    return more.isEmpty() ? headline() : headline() + QLatin1Char('\n') + more;
}

} // namespace tess
