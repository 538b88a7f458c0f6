#pragma once
// Small helpers for the import tests: a fresh SQLite database of the
// program's schema and one-value queries through its gateway.
#include "EngineDatabases.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

inline QVariant queryValue(tess::DataGateway &g, const QString &sql)
{
    tess::Recordset rs;
    const tess::DataStatus st = g.openRecordset(rs, sql);
    if (!st)
        qWarning() << sql << st.text();
    if (!st || rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    return rs.value(0);
}

inline int queryInt(tess::DataGateway &g, const QString &sql) { return tess::wholeOrZero(queryValue(g, sql)); }

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Inserts a row through the gateway; returns its key.
inline int insertRow(tess::DataGateway &g, const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    tess::Recordset rs;
    if (!g.openRecordset(rs, QStringLiteral("select * from ") + table + QStringLiteral(" where PKey=0")))
        return 0;
    rs.addNew();
    for (const auto &v : values)
        rs.setValue(v.first, v.second);
    if (!g.saveRecordset(rs))
        return 0;
    return tess::wholeOrZero(rs.value(QStringLiteral("PKey")));
}
