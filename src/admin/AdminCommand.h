#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A sub-command of tessarine-admin. Each cmd_*.cpp defines one static
// AdminCommand; its constructor adds it to the registry that main() consults.
struct AdminCommand {
    using Handler = std::function<int(const QStringList &args)>;

    AdminCommand(QString name, QString usage, Handler handler);

    QString name;
    QString usage;
    Handler run;

    static const std::vector<const AdminCommand *> &all();
};
