#include "ProcessScope.h"

#include "core/app/AppState.h"
#include "core/app/Prompter.h"
#include "core/live/LiveSession.h"

#include <QSocketNotifier>
#include <QSqlDatabase>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tess {

namespace {

// A signal handler may do next to nothing: it writes the signal's number
// to a socket that the event loop watches.
int g_signalSockets[2] = {-1, -1};

void onSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

ProcessScope::ProcessScope(std::function<void()> terminate, QObject *parent)
    : QObject(parent), m_terminate(std::move(terminate))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProcessScope::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

ProcessScope::~ProcessScope()
{
    if (m_notifier) {
        for (const int number : kSignals)
            std::signal(number, SIG_DFL);
        delete m_notifier;
        ::close(g_signalSockets[0]);
        ::close(g_signalSockets[1]);
        g_signalSockets[0] = g_signalSockets[1] = -1;
    }
    endProcessState();
}

void ProcessScope::readSignal()
{
    char byte = 0;
    if (::read(g_signalSockets[1], &byte, 1) != 1)
        return;
    if (m_terminate)
        m_terminate();
}

void ProcessScope::endProcessState()
{
    LiveSession::end();
    AppState::instance().reset();
    // The windows' prompter holds widgets' state: back to the console one.
    Prompter::install(nullptr);
    // Connections a window or a helper left open would otherwise be closed
    // by Qt's registry as it goes, after the drivers' plugins.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace tess
