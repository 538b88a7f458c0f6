#include "GroupCombo.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/GroupHierarchy.h"

#include <QComboBox>

namespace tess {

DataStatus fillGroupCombo(QComboBox *box, DataGateway &gateway, const QString &table)
{
    box->clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from ") + table);
    if (!st)
        return st;
    QVector<GroupRow> rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i + 1);
        rows.push_back({wholeOrZero(rs.value(QStringLiteral("GroupID"))), nullToEmpty(rs.value(QStringLiteral("GroupName"))),
                        wholeOrZero(rs.value(QStringLiteral("Parent")))});
    }
    for (const OrderedGroup &g : hierarchyOrder(rows))
        box->addItem(g.name, g.groupId);
    return st;
}

void fillGroupComboOrTell(QComboBox *box, DataGateway &gateway, const QString &table)
{
    if (const DataStatus st = fillGroupCombo(box, gateway, table); !st)
        Prompter::instance().failure(st);
}

DataStatus fillLookupCombo(QComboBox *box, DataGateway &gateway, const QString &sql, const QString &textColumn)
{
    box->clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, sql);
    if (!st)
        return st;
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i + 1);
        box->addItem(nullToEmpty(rs.value(textColumn)), wholeOrZero(rs.value(QStringLiteral("PKey"))));
    }
    return st;
}

int chosenGroup(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

void chooseGroup(QComboBox *box, qint64 groupId)
{
    box->setCurrentIndex(box->findData(int(groupId)));
}

} // namespace tess
