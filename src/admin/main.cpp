#include "AdminCommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
std::vector<const AdminCommand *> &registry()
{
    static std::vector<const AdminCommand *> commands;
    return commands;
}
} // namespace

AdminCommand::AdminCommand(QString n, QString u, Handler h)
    : name(std::move(n)), usage(std::move(u)), run(std::move(h))
{
    registry().push_back(this);
}

const std::vector<const AdminCommand *> &AdminCommand::all() { return registry(); }

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarine-admin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        err << "usage: tessarine-admin COMMAND [ARGS]\n";
        for (const AdminCommand *c : AdminCommand::all())
            err << "  " << c->usage << '\n';
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const AdminCommand *c : AdminCommand::all()) {
        if (c->name == name)
            return c->run(args);
    }
    err << "tessarine-admin: unknown command \"" << name << "\"\n";
    return 2;
}
