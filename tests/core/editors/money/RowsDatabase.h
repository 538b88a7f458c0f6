#pragma once
// A fresh SQLite database of the program's schema with a gateway on it, for
// the tests of rows written back by the editors; statements of the fixture
// run beside the gateway.

#include "../../../support/EngineDatabases.h"

#include <QSqlQuery>
#include <QTest>

class RowsDatabase
{
public:
    EngineDatabases dbs;
    std::unique_ptr<tess::DataGateway> gateway;
    int created = 0;

    // A new database file (each call: the previous rows are gone).
    bool create()
    {
        if (!dbs.dir.isValid())
            return false;
        gateway.reset();
        dbs.sqlite = {};
        dbs.sqlite.kind = QStringLiteral("1");
        dbs.sqlite.database = dbs.dir.filePath(QStringLiteral("rows%1.db").arg(++created));
        if (!tess::Schema::createSqliteFile(dbs.sqlite.database).ok)
            return false;
        gateway = EngineDatabases::gateway(dbs.sqlite);
        return true;
    }
    bool exec(const QString &sql)
    {
        QSqlQuery q(gateway->database());
        if (!q.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.isActive();
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(gateway->database());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
};
