#pragma once

#include "core/data/DataGateway.h"

#include <QStringList>

#include <memory>

// The database a data command of tessarine-admin works on: --sqlite FILE or
// --pg [CONNINFO] taken out of the arguments, opened through the program's
// gateway (so imports and exports behave as in the program).
struct AdminDatabase {
    std::unique_ptr<tess::DataGateway> gateway;
    QString describe;

    // False with `error` when no database is named or it cannot be opened.
    bool open(QStringList &args, QString *error);
};

// Takes "--name VALUE" (or "--name=VALUE") out of `args`; `value` stays as
// it was when absent. False with `error` when the value is missing.
bool takeOption(QStringList &args, const QString &name, QString *value, QString *error);
bool takeIntOption(QStringList &args, const QString &name, int *value, QString *error);
bool takeFlag(QStringList &args, const QString &name);
