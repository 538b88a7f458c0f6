// An office against the web database server: many users on kept-alive
// connections, each reading a 200-row page of the task list, then pausing
// as a person does (think time), and saving one task every tenth request.
// The server runs as its own process (its memory is read from /proc), on a
// SQLite file made here or on a PostgreSQL database given with --pg/--pg-read.
//
// Prints the requests answered, errors, p50/p90/p99/max latency, saves
// acknowledged and found stored, and the server's resident memory.
//
// With --slow N, N anonymous clients meanwhile hold connections and send
// one byte every 4 seconds (reconnecting when the server closes them).
//
// With --listeners N, N more logged-on workstations keep a long poll for
// changes open throughout (asked again as soon as it is answered); the
// server's CPU time is first measured for --idle-seconds with only them
// connected.
//
//   bench-webdb-office [--users 64] [--seconds 20] [--think-ms 200] [--slow N]
//                      [--listeners N] [--idle-seconds 10]
//                      [--pg CONNINFO --pg-read CONNINFO] [-- server options]
#include "BenchRows.h"
#include "server/WebDbConfig.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/web/RowsetXml.h"
#include "core/schema/Schema.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <QSet>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <latch>
#include <map>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace tess;

namespace {

QTextStream out(stdout);
constexpr int kTasks = bench::BenchTasks;

struct Options {
    int users = 64;
    int seconds = 20;
    int listeners = 0;
    int idleSeconds = 10;
    int thinkMs = 200;
    int slow = 0;
    QString pg, pgRead;
    QStringList serverArgs;
};

struct UserResult {
    std::vector<double> latencies; // ms
    int errors = 0;
    QString firstError;
    std::vector<std::pair<int, QString>> saved; // acknowledged: task key, name written
};

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString statusLine(qint64 pid, const char *key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(int(strlen(key)))).simplified();
    return QStringLiteral("?");
}

bool fillSqlite(const QString &path)
{
    if (!Schema::createSqliteFile(path))
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
    db.setDatabaseName(path);
    if (!db.open())
        return false;
    bench::fillBenchRows(db, kTasks);
    db.close();
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    return true;
}

// The owner's database on PostgreSQL: the schema, the admin password, the
// tasks, and SELECT for the read role (but not on users).
bool fillPostgres(const QString &owner, const QString &reader)
{
    QString error;
    const ConnectionSettings s = WebDbConfig::fromConnInfo(owner, &error);
    const ConnectionSettings r = WebDbConfig::fromConnInfo(reader, &error);
    if (!error.isEmpty())
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("setup"));
    const QStringList hostPort = s.server.split(u':');
    db.setHostName(hostPort.value(0));
    if (hostPort.size() > 1)
        db.setPort(hostPort.value(1).toInt());
    db.setDatabaseName(s.database);
    db.setUserName(s.user);
    db.setPassword(s.password);
    if (!db.open())
        return false;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("drop schema public cascade"));
        q.exec(QStringLiteral("create schema public"));
        if (!Schema::create(db, Schema::Engine::PostgreSQL))
            return false;
        q.exec(QStringLiteral("grant usage on schema public to ") + r.user);
        q.exec(QStringLiteral("grant select on all tables in schema public to ") + r.user);
        q.exec(QStringLiteral("revoke select on users from ") + r.user);
    }
    bench::fillBenchRows(db, kTasks);
    db.close();
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    return true;
}

std::string pagePath(const char *page, const QString &sql)
{
    return std::string("/") + page + "?ID=" + QUrl::toPercentEncoding(sql).toStdString();
}

std::string cookieOf(const httplib::Result &r)
{
    const std::string set = r->get_header_value("Set-Cookie");
    return set.substr(0, set.find(';'));
}

void runUser(int user, int port, const Options &o, std::latch &loggedOn, std::latch &started,
             const std::chrono::steady_clock::time_point &end, UserResult &result)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(60, 0);
    std::mt19937 random(user * 7919 + 1);
    auto fail = [&](const QString &why) {
        if (result.errors++ == 0)
            result.firstError = why;
    };
    // Everybody logs on first (a password check takes a moment, a few at a
    // time); the office's work is timed from when all are in.
    httplib::Result logon = client.Get("/logon.asp?ID=admin&PW=bench");
    loggedOn.count_down();
    if (!logon || logon->status != 200) {
        fail(QStringLiteral("logon failed: %1").arg(logon ? QString::number(logon->status) : QString::number(int(logon.error()))));
        return;
    }
    started.wait();
    const std::string cookie = cookieOf(logon);
    const httplib::Headers headers = {{"Cookie", cookie}, {"Accept-Encoding", "gzip"}};
    std::uniform_int_distribution<int> think(o.thinkMs / 2, o.thinkMs * 3 / 2);
    std::uniform_int_distribution<int> startKey(0, kTasks - 200);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(think(random)));
        QElapsedTimer t;
        t.start();
        if (n % 10 != 9) {
            const QString sql = QStringLiteral("select top 200 * from Task where PKey > %1 order by PKey").arg(startKey(random));
            httplib::Result r = client.Get(pagePath("getdata.asp", sql).c_str(), headers);
            result.latencies.push_back(t.nsecsElapsed() / 1e6);
            if (!r || r->status != 200)
                fail(QStringLiteral("getdata: %1").arg(r ? r->status : -1));
            else if (r->body.find("z:row") == std::string::npos)
                fail(QStringLiteral("getdata without rows"));
            continue;
        }
        // A save: read the row, change its name, post it (all timed: the
        // person waits for both).
        const int key = 1 + startKey(random);
        httplib::Result r = client.Get(pagePath("getdata.asp", QStringLiteral("select * from Task where PKey = %1").arg(key)).c_str(),
                                       {{"Cookie", cookie}});
        Recordset rs;
        if (!r || r->status != 200 || !RowsetXml::read(QByteArray::fromStdString(r->body), rs) || rs.recordCount() != 1) {
            result.latencies.push_back(t.nsecsElapsed() / 1e6);
            fail(QStringLiteral("read before save: %1 %2").arg(r ? r->status : -1).arg(r ? QString::fromStdString(r->body.substr(0, 300)) : QString()));
            continue;
        }
        rs.moveFirst();
        const QString name = QStringLiteral("u%1 n%2").arg(user).arg(n);
        rs.setValue(QStringLiteral("TskName"), name);
        const QByteArray body = RowsetXml::write(rs, RowsetXml::Rows::PendingOnly);
        httplib::Result w = client.Post("/putdata.asp", {{"Cookie", cookie}}, body.constData(),
                                        size_t(body.size()), "text/xml");
        result.latencies.push_back(t.nsecsElapsed() / 1e6);
        if (!w || w->status != 200) {
            fail(QStringLiteral("putdata: %1").arg(w ? w->status : -1));
            continue;
        }
        const PutDataAnswer answer = PutDataAnswer::parse(QByteArray::fromStdString(w->body));
        if (!answer.status) {
            // A conflict with another user's save of the same row is an
            // answer, not an error; anything else is.
            if (answer.status.number != int(DataErrorCode::UpdateConflict))
                fail(QStringLiteral("putdata refused: ") + answer.status.description);
            continue;
        }
        result.saved.emplace_back(key, name);
    }
}

// Slow clients: each connection sends one byte of a request every 4 s.
void runSlowClients(int count, int port, const std::atomic<bool> &done, std::atomic<int> &reconnects)
{
    const QByteArray request = "GET /logon.asp?ID=admin&PW=x HTTP/1.1\r\n";
    std::vector<int> fds(size_t(count), -1);
    std::vector<int> sent(size_t(count), 0);
    auto open = [port](int &fd) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            ::close(fd);
            fd = -1;
        }
    };
    for (int &fd : fds)
        open(fd);
    while (!done) {
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0 || ::send(fds[i], request.constData() + sent[i] % request.size(), 1, MSG_NOSIGNAL) != 1) {
                if (fds[i] >= 0)
                    ::close(fds[i]);
                open(fds[i]);
                sent[i] = 0;
                ++reconnects;
                continue;
            }
            ++sent[i];
        }
        for (int i = 0; i < 40 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

// Workstations that only listen for changes: each logs on and keeps one
// long poll open, asking again (after the newest number it was told) as
// soon as it is answered.
void runListeners(int count, int port, const std::atomic<bool> &done, std::atomic<int> &answers, std::latch &ready)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, port] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(60, 0);
            client.set_keep_alive(true);
            const httplib::Result logon = client.Get("/logon.asp?ID=admin&PW=bench");
            const std::string set = logon ? logon->get_header_value("Set-Cookie") : std::string();
            const httplib::Headers headers = {{"Cookie", set.substr(0, set.find(';'))}};
            std::string after;
            if (const httplib::Result now = client.Get("/changes.asp", headers))
                after = now->get_header_value("X-Change-Seq");
            ready.count_down();
            while (!done) {
                const httplib::Result r = client.Get("/changes.asp?after=" + after, headers);
                if (!r) {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    continue;
                }
                ++answers;
                const std::string seq = r->get_header_value("X-Change-Seq");
                if (!seq.empty())
                    after = seq;
            }
        });
    }
    for (auto &t : threads)
        t.join();
}

// The CPU seconds (user and system) a process has used.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are
    // the 14th and 15th of the line.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 13)
        return 0;
    return double(rest[11].toLongLong() + rest[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> &v, double p)
{
    if (v.empty())
        return 0;
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(i), v.end());
    return v[i];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--users"))
            o.users = next().toInt();
        else if (a == QLatin1String("--seconds"))
            o.seconds = next().toInt();
        else if (a == QLatin1String("--think-ms"))
            o.thinkMs = next().toInt();
        else if (a == QLatin1String("--listeners"))
            o.listeners = next().toInt();
        else if (a == QLatin1String("--idle-seconds"))
            o.idleSeconds = next().toInt();
        else if (a == QLatin1String("--slow"))
            o.slow = next().toInt();
        else if (a == QLatin1String("--pg"))
            o.pg = next();
        else if (a == QLatin1String("--pg-read"))
            o.pgRead = next();
        else if (a == QLatin1String("--")) {
            o.serverArgs = args.mid(i + 1);
            break;
        }
    }

    QTemporaryDir dir;
    QStringList serverArgs;
    if (o.pg.isEmpty()) {
        const QString path = dir.filePath(QStringLiteral("office.db"));
        if (!fillSqlite(path)) {
            out << "cannot create the database\n";
            return 1;
        }
        serverArgs << QStringLiteral("--sqlite") << path;
    } else {
        if (!fillPostgres(o.pg, o.pgRead)) {
            out << "cannot fill the PostgreSQL database\n";
            return 1;
        }
        serverArgs << QStringLiteral("--pg") << o.pg << QStringLiteral("--pg-read") << o.pgRead;
    }
    const int port = freePort();
    serverArgs << QStringLiteral("--listen") << QStringLiteral("127.0.0.1:%1").arg(port) << o.serverArgs;
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    // BENCH_WEBDB_SERVER: another build of the server, to compare.
    const QString program = qEnvironmentVariable("BENCH_WEBDB_SERVER", QStringLiteral(TESSARINE_WEBDB_PATH));
    server.start(program, serverArgs);
    if (!server.waitForStarted()) {
        out << "cannot start the server\n";
        return 1;
    }
    for (int i = 0; i < 100; ++i) {
        httplib::Client probe("127.0.0.1", port);
        if (probe.Get("/logout.asp"))
            break;
        QThread::msleep(50);
    }

    std::atomic<bool> slowDone{false};
    std::atomic<int> slowReconnects{0};
    std::thread slowClients;
    if (o.slow > 0) {
        slowClients = std::thread([&] { runSlowClients(o.slow, port, slowDone, slowReconnects); });
        QThread::msleep(1000);
    }

    std::atomic<bool> listenersDone{false};
    std::atomic<int> listenerAnswers{0};
    std::latch listenersReady(o.listeners);
    std::thread listeners([&] { runListeners(o.listeners, port, listenersDone, listenerAnswers, listenersReady); });
    listenersReady.wait();
    // The server with only the listeners: what holding them costs it.
    const double idleStart = cpuSeconds(server.processId());
    QThread::msleep(ulong(o.idleSeconds) * 1000);
    const double idleCpu = cpuSeconds(server.processId()) - idleStart;
    out << QStringLiteral("idle %1 s with %2 listeners: server CPU %3 s (%4 %)\n")
               .arg(o.idleSeconds)
               .arg(o.listeners)
               .arg(idleCpu, 0, 'f', 3)
               .arg(100.0 * idleCpu / std::max(1, o.idleSeconds), 0, 'f', 2);

    std::vector<UserResult> results(size_t(o.users));
    std::vector<std::thread> users;
    std::latch loggedOn(o.users);
    std::latch started(1);
    std::chrono::steady_clock::time_point end;
    for (int u = 0; u < o.users; ++u)
        users.emplace_back([&, u] { runUser(u, port, o, loggedOn, started, end, results[size_t(u)]); });
    // The clock starts when all are logged on; the users read `end` only
    // once `started` opens.
    loggedOn.wait();
    const double loadCpuStart = cpuSeconds(server.processId());
    QElapsedTimer wall;
    wall.start();
    end = std::chrono::steady_clock::now() + std::chrono::seconds(o.seconds);
    started.count_down();
    for (auto &t : users)
        t.join();
    const double seconds = wall.nsecsElapsed() / 1e9;
    slowDone = true;
    if (slowClients.joinable())
        slowClients.join();

    std::vector<double> all;
    int errors = 0;
    QString firstError;
    std::vector<std::pair<int, QString>> saved;
    for (UserResult &r : results) {
        all.insert(all.end(), r.latencies.begin(), r.latencies.end());
        errors += r.errors;
        if (firstError.isEmpty())
            firstError = r.firstError;
        saved.insert(saved.end(), r.saved.begin(), r.saved.end());
    }
    const double loadCpu = cpuSeconds(server.processId()) - loadCpuStart;
    const QString rss = statusLine(server.processId(), "VmRSS:");
    const QString hwm = statusLine(server.processId(), "VmHWM:");

    // Every acknowledged save is stored: a row saved by several users holds
    // one of the names they were told was saved.
    int missing = 0;
    if (o.pg.isEmpty()) {
        std::map<int, QSet<QString>> names;
        for (const auto &[key, name] : saved)
            names[key].insert(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(dir.filePath(QStringLiteral("office.db")));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select TskName from Task where PKey = ?"));
        for (const auto &[key, acknowledged] : names) {
            q.addBindValue(key);
            if (!q.exec() || !q.next() || !acknowledged.contains(q.value(0).toString()))
                ++missing;
        }
    }
    listenersDone = true;
    server.terminate();
    server.waitForFinished(5000);
    listeners.join();

    const size_t n = all.size();
    out << QStringLiteral("%1 users, think %2 ms, %3 s: %4 requests (%5/s), %6 errors%7\n")
               .arg(o.users)
               .arg(o.thinkMs)
               .arg(seconds, 0, 'f', 1)
               .arg(n)
               .arg(double(n) / seconds, 0, 'f', 0)
               .arg(errors)
               .arg(firstError.isEmpty() ? QString() : QStringLiteral(" (first: %1)").arg(firstError));
    out << QStringLiteral("  latency ms: p50 %1, p90 %2, p99 %3, max %4\n")
               .arg(percentile(all, 0.50), 0, 'f', 1)
               .arg(percentile(all, 0.90), 0, 'f', 1)
               .arg(percentile(all, 0.99), 0, 'f', 1)
               .arg(n ? *std::max_element(all.begin(), all.end()) : 0.0, 0, 'f', 1);
    out << QStringLiteral("  saves acknowledged %1, not found stored %2; server memory RSS %3, peak %4\n")
               .arg(saved.size())
               .arg(missing)
               .arg(rss, hwm);
    if (o.slow > 0)
        out << QStringLiteral("  %1 slow clients, reconnected %2 times\n").arg(o.slow).arg(slowReconnects.load());
    out << QStringLiteral("  server CPU under load %1 s\n").arg(loadCpu, 0, 'f', 2);
    if (o.listeners > 0)
        out << QStringLiteral("  %1 listeners, %2 polls answered\n").arg(o.listeners).arg(listenerAnswers.load());
    return errors == 0 && missing == 0 ? 0 : 1;
}
