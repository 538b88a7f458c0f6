// tessarine-admin feed-url: the address of a user's calendar feed on the
// web database server. A token is made when the user has none; --renew
// replaces it, and the old address stops working at once. Only the token's
// hash is stored, so the address of an existing token cannot be shown
// again: it is shown once, when made.

#include "AdminCommand.h"
#include "TargetDatabase.h"
#include "cmd_import_database.h"

#include "core/feeds/FeedToken.h"
#include "core/feeds/FeedTokenStore.h"
#include "core/schema/DatabaseTarget.h"
#include "core/schema/FeedTokenTable.h"
#include "core/schema/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUrl>

using tess::DatabaseTarget;

namespace {

// Prints the message under the command's name and returns rc: 1 by default, 2 for bad arguments, 3
// when a feed exists and --renew was not given.
int fail(QTextStream &err, const QString &message, int rc = 1)
{
    err << "tessarine-admin feed-url: " << message << '\n';
    return rc;
}

int feedUrl(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;
    // Help is checked before any parsing, so --help wins even among bad arguments.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << "usage: tessarine-admin feed-url USER (--sqlite FILE | --pg CONNINFO) --base URL [--renew]\n"
               "  Prints the address of USER's calendar feed on the web database server whose\n"
               "  address (with its base path) is URL, making a feed token when USER has none.\n"
               "  Only a hash of the token is kept, so an existing feed's address cannot be\n"
               "  shown again: --renew makes a new token, and the old address stops working.\n";
        return 0;
    }
    DatabaseTarget target;
    QString error;
    if (!DatabaseTarget::takeFromArguments(args, &target, &error))
        return fail(err, error, 2);
    QString base;
    // takeOption removes --base and its value; a missing --base leaves base empty, which the URL
    // check below refuses.
    if (!takeOption(args, QStringLiteral("--base"), &base, &error))
        return fail(err, error, 2);
    const bool renew = takeFlag(args, QStringLiteral("--renew"));
    // Once the known options are taken, any remaining word starting with -- is unknown; what is
    // left must be the single user name.
    for (const QString &a : args) {
        if (a.startsWith(QLatin1String("--")))
            return fail(err, QStringLiteral("unknown option \"%1\"").arg(a), 2);
    }
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        return fail(err, QStringLiteral("name exactly one USER"), 2);
    if (target.kind == DatabaseTarget::Kind::None)
        return fail(err, QStringLiteral("name the database with --sqlite FILE or --pg CONNINFO"), 2);
    const QUrl baseUrl(base);
    // Only http and https schemes are accepted; a bare host with no scheme parses as a valid URL
    // without a scheme and is refused.
    if (base.isEmpty() || !baseUrl.isValid() || (baseUrl.scheme() != QLatin1String("http") && baseUrl.scheme() != QLatin1String("https")))
        return fail(err, QStringLiteral("give the web database's address with --base (http:// or https://)"), 2);
    // The trimmed name is looked up, so spaces around the argument do not matter.
    const QString userName = args.first().trimmed();

    const auto report = [&](const QString &message) { return fail(err, message); };
    return TargetDatabase::run(target, report, [&](QSqlDatabase &db) -> int {
        // The token table is created when needed before it is read, so state() can read it even on
        // a database that lacked it.
        if (const tess::DataStatus made = tess::FeedTokenTable::ensure(db); !made)
            return fail(err, made.description);
        // Users are matched in any case; the stored spelling is what appears in messages.
        const std::optional<TargetDatabase::User> user = TargetDatabase::findUser(db, target, userName, true, &error);
        if (!user)
            return fail(err, error);
        const int key = user->key;
        const QString &storedName = user->name;

        tess::FeedTokenStore store(db);
        tess::FeedState state;
        if (const tess::DataStatus st = store.state(key, &state); !st)
            return fail(err, st.description);
        // The existing token's address cannot be rebuilt from its hash, so without --renew the
        // command stops with exit 3.
        if (state.exists && !renew)
            return fail(err,
                        QStringLiteral("\"%1\" has a feed since %2; its address was shown when it was made and "
                                       "cannot be shown again. --renew makes a new one (the old one stops working).")
                            .arg(storedName, state.made.toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                        3);
        // renew is used both to make a first token and to replace an existing one; the token it
        // leaves in state is printed once.
        if (const tess::DataStatus st = store.renew(key, &state); !st)
            return fail(err, st.description);
        out << tess::FeedToken::url(base, state.token) << '\n';
        return 0;
    });
}

const AdminCommand command(QStringLiteral("feed-url"),
                           QStringLiteral("feed-url USER (--sqlite FILE | --pg CONNINFO) --base URL [--renew]   "
                                          "print a user's calendar feed address"),
                           feedUrl);

} // namespace
