/*
 * Maps command ids to handlers in one static hash, where registering an id again replaces its
 * handler. run calls the handler with the main window. For an unregistered id or an empty handler,
 * it tells the user and returns false.
 */
#include "MainCommands.h"

#include "core/app/Prompter.h"

#include <QHash>

namespace tess {

namespace {
QHash<QString, MainCommands::Handler> &handlers()
{
    static QHash<QString, MainCommands::Handler> h;
    return h;
}
} // namespace

void MainCommands::registerHandler(const QString &id, Handler handler) { handlers().insert(id, std::move(handler)); }

// value() returns a default-constructed Handler for an unknown id, which converts to false.
bool MainCommands::isRegistered(const QString &id) { return static_cast<bool>(handlers().value(id)); }

bool MainCommands::run(const QString &id, QWidget *mainWindow)
{
    // Copied out of the hash, so registering during the call does not affect the handler being
    // run.
    const Handler h = handlers().value(id);
    if (!h) {
        Prompter::instance().inform(QStringLiteral("This command is not available yet."), QStringLiteral("Tessarine"));
        return false;
    }
    h(mainWindow);
    return true;
}

} // namespace tess
