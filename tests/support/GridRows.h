#pragma once
// The rows of a query as an editor's grid shows them after loading (each
// value as the grid's cell text), for tests of rows written back.
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/reports/GridCellText.h"

#include <QStringList>
#include <QVector>

inline QVector<QStringList> gridRowsOf(tess::DataGateway &gateway, const QString &sql)
{
    tess::Recordset rs;
    const tess::DataStatus st = gateway.openRecordset(rs, sql);
    if (!st)
        qFatal("%s", qPrintable(st.text()));
    QVector<QStringList> rows;
    for (int i = 1; i <= rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << tess::gridCellText(rs.value(c), rs.field(c).type);
        rows << cells;
    }
    return rows;
}
