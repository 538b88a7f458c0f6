#include "WebDbServer.h"
#include "core/data/DataGateway.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <sodium.h>
#include <thread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarine-webdb"));
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << tess::WebDbConfig::usage();
        return 0;
    }
    if (args.contains(QLatin1String("--version"))) {
        QTextStream(stdout) << "tessarine-webdb " << TESSARINE_VERSION << '\n';
        return 0;
    }
    if (sodium_init() < 0) {
        err << "tessarine-webdb: the cryptography library cannot start.\n";
        return 1;
    }
    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    tess::WebDbConfig config;
    const QString error = config.parse(args);
    if (!error.isEmpty()) {
        err << "tessarine-webdb: " << error << '\n' << tess::WebDbConfig::usage();
        return 2;
    }
    // Without a log file the request lines go to standard error: the
    // journal, when the server runs as a service.
    if (config.logFile.isEmpty())
        config.logFile = QStringLiteral("-");
    // Each connection takes a descriptor: raise the soft limit as far as
    // the system lets, and keep a margin for the database and the log.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        const rlim_t usable = files.rlim_cur > 256 ? files.rlim_cur - 128 : files.rlim_cur / 2;
        if (rlim_t(config.connections) > usable) {
            config.connections = int(usable);
            err << "tessarine-webdb: at most " << config.connections << " connections (open-file limit).\n";
        }
    }
    // SIGTERM and SIGINT are taken by one thread that stops the server
    // cleanly; every other thread (the workers too) has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tess::WebDbServer server(config);
    const QString bindError = server.bind();
    if (!bindError.isEmpty()) {
        // A certificate or key that cannot be used is the configuration's fault: say where it was given.
        const bool tls = bindError.startsWith(QLatin1String("The TLS"));
        err << "tessarine-webdb: " << (tls ? config.located(QStringLiteral("tls-key"), bindError) : bindError) << '\n';
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    QTextStream(stdout) << "tessarine-webdb: listening on " << config.host << ':' << server.port()
                        << config.basePath << Qt::endl;
    server.serve();
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
