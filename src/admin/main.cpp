/*
 * Runs the admin tool: each AdminCommand adds itself to a shared registry when it is constructed,
 * and main takes the first argument as the command name. It answers --help, -h and --version
 * itself. Otherwise it hands the remaining arguments to the first registered command with that
 * name and returns that command's status. A missing or unknown name prints the usage to stderr and
 * exits with 2.
 */
#include "AdminCommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
std::vector<const AdminCommand *> &registry()
{
    // A function-local static, so it exists before the first constructor pushes into it, whatever
    // order static objects elsewhere are built in.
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
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto usage = [](QTextStream &to) {
        to << "usage: tessarine-admin COMMAND [ARGS]\n"
              "       tessarine-admin --help | --version\n"
              "commands (COMMAND --help tells more):\n";
        for (const AdminCommand *c : AdminCommand::all())
            to << "  " << c->usage << '\n';
    };
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        usage(out);
        return 0;
    }
    if (name == QLatin1String("--version")) {
        out << "tessarine-admin " << TESSARINE_VERSION << '\n';
        return 0;
    }
    for (const AdminCommand *c : AdminCommand::all()) {
        if (c->name == name)
            return c->run(args);
    }
    err << "tessarine-admin: unknown " << (name.startsWith(u'-') ? "option" : "command") << " \"" << name << "\"\n";
    usage(err);
    return 2;
}
