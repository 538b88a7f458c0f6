/*
 * Builds the duplicate-name query and decides when a document's name needs that check. It also
 * tests whether a chosen parent would make the ParentD chain circular, walking up the chain either
 * through a given function or by reading table Document one row at a time.
 */
#include "DocumentChecks.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

#include <QSet>

namespace tess {

namespace DocumentChecks {

QString sameNameQuery(const QString &name, qint64 ownKey)
{
    // sqlText escapes the trimmed name for the quoted literal; an own key above 0 excludes the
    // document itself.
    QString sql = QStringLiteral("select PKey from Document where DocumentName='") + sqlText(name.trimmed())
                  + QLatin1Char('\'');
    if (ownKey > 0)
        sql += QStringLiteral(" and PKey<>") + QString::number(ownKey);
    return sql;
}

bool checksName(const QString &name, qint64 ownKey, const QString &storedName)
{
    // For example, stored document 7 renamed from " Memo" to "Memo" is not checked, because the
    // trimmed names match.
    return ownKey <= 0 || name.trimmed() != storedName.trimmed();
}

bool closesCircle(qint64 document, qint64 parent, const std::function<qint64(qint64)> &parentOf)
{
    if (parent <= 0)
        return false;
    if (document <= 0)
        return false; // a new document has no descendants yet
    QSet<qint64> seen;
    // The walk starts at the candidate parent and climbs. A key of 0 or less ends it at a root,
    // and `seen` stops it on a stored loop. For example, for document 5 with parent 9, where 9's
    // parent is 5, the walk meets 5 and returns true.
    for (qint64 at = parent; at > 0 && !seen.contains(at); at = parentOf(at)) {
        if (at == document)
            return true;
        seen.insert(at);
    }
    return false;
}

bool closesCircle(DataGateway &gateway, qint64 document, qint64 parent, DataStatus *status)
{
    DataStatus failed;
    const bool circle = closesCircle(document, parent, [&](qint64 key) -> qint64 {
        // After the first failed read, every further lookup returns 0, which ends the walk.
        if (!failed.ok)
            return 0;
        Recordset rs;
        const DataStatus st =
            gateway.openRecordset(rs, QStringLiteral("select ParentD from Document where PKey=") + QString::number(key));
        if (!st) {
            failed = st;
            return 0;
        }
        if (rs.recordCount() == 0)
            return 0;
        rs.moveFirst();
        return wholeOrZero(rs.value(0));
    });
    if (status)
        *status = failed;
    // A circle found together with a failed read is reported as no circle; the caller learns of
    // the failure from status.
    return circle && failed.ok;
}

} // namespace DocumentChecks

} // namespace tess
