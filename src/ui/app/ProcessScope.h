#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tess {

// The span of the program between the application object's birth and its
// end. Everything the process holds beyond its windows (the live-refresh
// session, the login, the data gateway with its web backend, any database
// connection left) ends when this goes, which `main` arranges to be before
// the application object: Qt's SQL and network registries go with that
// object, and whatever touched them later (a static destructor) crashed.
//
// SIGTERM, SIGINT and SIGHUP take the File, Exit way out, so a logout or a
// shut-down of the desktop ends the program as cleanly as the menu does.
class ProcessScope : public QObject
{
public:
    explicit ProcessScope(std::function<void()> terminate, QObject *parent = nullptr);
    ~ProcessScope() override;

    ProcessScope(const ProcessScope &) = delete;
    ProcessScope &operator=(const ProcessScope &) = delete;

    // Ends the process-wide state now (also what the destructor does);
    // harmless when called again.
    static void endProcessState();

private:
    void readSignal();

    std::function<void()> m_terminate;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tess
