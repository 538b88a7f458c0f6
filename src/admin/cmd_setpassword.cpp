// tessarine-admin set-password: stores the argon2id hash of a new password
// (tess::PasswordHash) in users.UPassword of one user, found by name
// without regard to case. The password is read from the terminal without
// echo (asked twice), or as one line from standard input when that is not
// a terminal (and asked on the terminal after all when nothing was piped
// in). --clear removes the password instead, so that the next login
// sets one.

#include "AdminCommand.h"
#include "TargetDatabase.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/schema/DatabaseTarget.h"
#include "core/schema/Schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <string>

#include <termios.h>
#include <unistd.h>

using tess::DatabaseTarget;
using tess::Schema;

namespace {

// One line from `in` without its line end; false at end of input.
bool readLine(FILE *in, std::string *line)
{
    line->clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line->push_back(static_cast<char>(c));
    }
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return any;
}

void wipe(std::string &s)
{
    if (!s.empty())
        std::memset(s.data(), 0, s.size());
    s.clear();
}

// Prompts on the terminal `tty` and reads a line from it with echo
// switched off.
bool readHidden(FILE *tty, const char *prompt, std::string *line)
{
    // Echo goes off before the prompt shows, so nothing typed after the
    // prompt is flushed with the switch.
    const int fd = fileno(tty);
    termios old {};
    const bool haveTerm = tcgetattr(fd, &old) == 0;
    if (haveTerm) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    // Standard input is the terminal, or the terminal was opened for this.
    FILE *out = tty == stdin ? stderr : tty;
    std::fputs(prompt, out);
    std::fflush(out);
    const bool ok = readLine(tty, line);
    if (haveTerm)
        tcsetattr(fd, TCSAFLUSH, &old);
    return ok;
}

// Asks twice on the terminal; false with `why` when nothing usable came.
bool askOnTerminal(FILE *tty, const QString &userName, std::string *password, QString *why)
{
    const QByteArray prompt = QStringLiteral("New password for %1: ").arg(userName).toLocal8Bit();
    if (!readHidden(tty, prompt.constData(), password)) {
        *why = QStringLiteral("no password given");
        return false;
    }
    std::string second;
    if (!readHidden(tty, "Repeat the password: ", &second)) {
        wipe(*password);
        *why = QStringLiteral("no password given");
        return false;
    }
    const bool same = *password == second;
    wipe(second);
    if (!same) {
        wipe(*password);
        *why = QStringLiteral("the two passwords differ; nothing was changed");
        return false;
    }
    return true;
}

// The new password: asked on the terminal when standard input is one;
// otherwise the first line of standard input, and when that brings
// nothing, asked on the controlling terminal if there is one.
bool readNewPassword(const QString &userName, std::string *password, QString *why)
{
    if (isatty(STDIN_FILENO))
        return askOnTerminal(stdin, userName, password, why);
    if (readLine(stdin, password))
        return true;
    if (FILE *tty = std::fopen("/dev/tty", "r+")) {
        const bool ok = askOnTerminal(tty, userName, password, why);
        std::fclose(tty);
        return ok;
    }
    *why = QStringLiteral("no password on standard input and no terminal to ask on (pipe the password in, "
                          "or run the command in a terminal)");
    return false;
}

int fail(QTextStream &err, const QString &message, int rc = 1)
{
    err << "tessarine-admin set-password: " << message << '\n';
    return rc;
}

int setPassword(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;

    // --home DIR chooses the program folder whose database is the default.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") || args[i].startsWith(QLatin1String("--home="))) {
            tess::ProgramFolder::initFromArguments(args);
            if (args[i] == QLatin1String("--home")) {
                if (i + 1 >= args.size())
                    return fail(err, QStringLiteral("--home needs a folder"), 2);
                args.removeAt(i + 1);
            }
            args.removeAt(i);
            break;
        }
    }
    DatabaseTarget target;
    QString error;
    if (!DatabaseTarget::takeFromArguments(args, &target, &error))
        return fail(err, error, 2);
    bool clear = false;
    if (args.removeAll(QStringLiteral("--clear")) > 0)
        clear = true;
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << "usage: tessarine-admin set-password USER [--clear] [--sqlite FILE | --pg [CONNINFO] | --home DIR]\n"
               "  Stores an argon2id hash of a new password for USER (matched without regard\n"
               "  to case). The password is asked twice on the terminal without echo, or read\n"
               "  as one line from standard input when one is piped in (echo ... | ...).\n"
               "  --clear removes the password: the next login sets one.\n"
               "  Without --sqlite or --pg the program's local database is used (key \"Database\"\n"
               "  of Tessarine.ini in the program folder, default tessarine.mdb there).\n";
        return 0;
    }
    for (const QString &a : args) {
        if (a.startsWith(QLatin1String("--")))
            return fail(err, QStringLiteral("unknown option \"%1\"").arg(a), 2);
    }
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        return fail(err,
                    args.isEmpty() ? QStringLiteral("name the USER whose password to set")
                                   : QStringLiteral("name exactly one USER"),
                    2);
    const QString userName = args.first().trimmed();
    if (target.kind == DatabaseTarget::Kind::None)
        target = DatabaseTarget::programDefault();

    const auto report = [&](const QString &message) { return fail(err, message); };
    return TargetDatabase::run(target, report, [&](QSqlDatabase &db) -> int {
        const std::optional<TargetDatabase::User> user =
            TargetDatabase::findUser(db, target, userName, false, &error);
        if (!user)
            return fail(err, error);
        const int key = user->key;
        const QString &storedName = user->name;

        QString hash;
        if (!clear) {
            std::string first;
            QString why;
            if (!readNewPassword(storedName, &first, &why))
                return fail(err, why);
            if (first.empty())
                return fail(err, QStringLiteral("the password is empty; nothing was changed (use --clear to "
                                                "remove a password)"));
            QString password = QString::fromLocal8Bit(first.data(), static_cast<qsizetype>(first.size()));
            wipe(first);
            hash = tess::PasswordHash::hash(password);
            password.fill(QLatin1Char(' '));
            if (hash.isEmpty())
                return fail(err, QStringLiteral("the password could not be hashed (libsodium failed)"));
        }

        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE users SET UPassword = ?, TimeRecord = ? WHERE PKey = ?"));
        update.addBindValue(clear ? QVariant(QMetaType(QMetaType::QString)) : QVariant(hash));
        update.addBindValue(Schema::sqliteDateTime(QDateTime::currentDateTime()));
        update.addBindValue(key);
        if (!update.exec())
            return fail(err, QStringLiteral("cannot store the password: ") + update.lastError().text());
        if (update.numRowsAffected() != 1)
            return fail(err, QStringLiteral("the user \"%1\" vanished while the password was set").arg(storedName));
        if (clear)
            out << "The password of \"" << storedName << "\" in " << target.describe()
                << " is removed; the next login sets one.\n";
        else
            out << "The password of \"" << storedName << "\" in " << target.describe() << " is set.\n";
        return 0;
    });
}

const AdminCommand command(QStringLiteral("set-password"),
                           QStringLiteral("set-password USER [--clear] [--sqlite FILE | --pg [CONNINFO]]   set a "
                                          "user's password"),
                           setPassword);

} // namespace
