/*
 * Follows the Company table's Parent links. parentRefusal climbs up from a candidate parent with
 * one query per level. renameDescendants goes down level by level, rewriting each Fullname from
 * its parent's new one.
 */
#include "CompanyFamily.h"

#include "CompanyName.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

#include <QSet>

namespace tess::CompanyFamily {

QString parentRefusal(DataGateway &gateway, int company, int candidate, DataStatus *status)
{
    *status = DataStatus();
    // The self-parent check applies only to a saved company; for a new one (key 0) any candidate
    // passes.
    if (company > 0 && candidate == company)
        return QStringLiteral("A company cannot be its own parent company.");
    if (company <= 0)
        return {};
    // Up from the candidate: reaching this company means the candidate is
    // below it. A circle already stored ends the walk.
    QSet<int> seen;
    int key = candidate;
    // seen stops a stored circle that does not include this company: candidate 5 with parent 7,
    // whose parent is 5, ends after two reads.
    while (key > 0 && !seen.contains(key)) {
        seen.insert(key);
        Recordset rs;
        *status = gateway.openRecordset(rs, QStringLiteral("select Parent from Company where PKey=%1").arg(key));
        // A failed read or a missing company ends the walk without a refusal; status tells whether
        // the read failed.
        if (!*status || rs.recordCount() == 0)
            return {};
        rs.moveFirst();
        key = wholeOrZero(rs.value(0));
        if (key == company)
            return QStringLiteral("This company belongs to the company you are editing; it cannot be its parent "
                                  "company.");
    }
    return {};
}

DataStatus renameDescendants(DataGateway &gateway, int company, const QString &companyFullname)
{
    // done holds the company itself and every company already visited, so a stored circle neither
    // loops nor renames a company twice.
    QSet<int> done{company};
    QVector<QPair<int, QString>> level{{company, companyFullname}};
    while (!level.isEmpty()) {
        QVector<QPair<int, QString>> next;
        for (const auto &[parent, parentFullname] : level) {
            Recordset rs;
            DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from Company where Parent=%1").arg(parent));
            if (!st)
                return st;
            for (int i = 1; i <= rs.recordCount(); ++i) {
                rs.setAbsolutePosition(i);
                const int key = wholeOrZero(rs.value(QStringLiteral("PKey")));
                if (done.contains(key))
                    continue;
                done.insert(key);
                const QString full =
                    CompanyName::fullname(parentFullname, nullToEmpty(rs.value(QStringLiteral("CompanyName"))));
                // Only a Fullname that differs is set, so a level's recordset is saved only when
                // something changed; each child still passes its computed name to the next level.
                if (nullToEmpty(rs.value(QStringLiteral("Fullname"))) != full)
                    rs.setValue(QStringLiteral("Fullname"), full);
                next.append({key, full});
            }
            if (rs.hasPendingChanges()) {
                st = gateway.saveRecordset(rs);
                if (!st)
                    return st;
            }
        }
        level = next;
    }
    return DataStatus();
}

} // namespace tess::CompanyFamily
