// tessarine-schema-tool: the template databases and the DDL of the schema.
//
//   tessarine-schema-tool templates DIR      writes DIR/tessarine.ddb and DIR/itessarine.ddb
//   tessarine-schema-tool sqlite FILE        creates a new SQLite database FILE
//   tessarine-schema-tool ddl sqlite|pg      prints the DDL script

#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using tess::Schema;

namespace {

int usage(QTextStream &err)
{
    err << "usage: tessarine-schema-tool templates DIR\n"
           "       tessarine-schema-tool sqlite FILE\n"
           "       tessarine-schema-tool ddl sqlite|pg\n";
    return 2;
}

// Builds `target` through a temporary file, so that an interrupted build
// never leaves a half-made template behind.
bool buildFile(const QString &target, const Schema::SeedOptions &seed, QTextStream &err)
{
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    const tess::DataStatus status = Schema::createSqliteFile(temp, seed);
    if (!status) {
        err << "tessarine-schema-tool: " << target << ": " << status.description << '\n';
        return false;
    }
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        err << "tessarine-schema-tool: cannot write " << target << '\n';
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2)
        return usage(err);
    const QString &cmd = args[0];

    if (cmd == QLatin1String("templates")) {
        const QString dir = args[1];
        if (!QDir().mkpath(dir)) {
            err << "tessarine-schema-tool: cannot create " << dir << '\n';
            return 1;
        }
        // Both templates hold the schema, the lookup rows and the
        // administrator "admin" without a password (the first login sets it).
        const Schema::SeedOptions seed;
        if (!buildFile(QDir(dir).filePath(Schema::defaultTemplateFileName()), seed, err))
            return 1;
        if (!buildFile(QDir(dir).filePath(Schema::emptyTemplateFileName()), seed, err))
            return 1;
        return 0;
    }
    if (cmd == QLatin1String("sqlite")) {
        const tess::DataStatus status = Schema::createSqliteFile(args[1]);
        if (!status) {
            err << "tessarine-schema-tool: " << status.description << '\n';
            return 1;
        }
        return 0;
    }
    if (cmd == QLatin1String("ddl")) {
        if (args[1] == QLatin1String("sqlite"))
            out << Schema::ddlScript(Schema::Engine::SQLite);
        else if (args[1] == QLatin1String("pg") || args[1] == QLatin1String("postgresql"))
            out << Schema::ddlScript(Schema::Engine::PostgreSQL);
        else
            return usage(err);
        return 0;
    }
    return usage(err);
}
