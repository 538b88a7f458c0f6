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
        gateway.reset();
        if (!dbs.createSqlite(QStringLiteral("rows%1.db").arg(++created)).isEmpty())
            return false;
        gateway = EngineDatabases::gateway(dbs.sqlite);
        return true;
    }
    bool exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*gateway, sql);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return error.isEmpty();
    }
    QVariant scalar(const QString &sql) { return EngineDatabases::scalar(*gateway, sql); }
};
