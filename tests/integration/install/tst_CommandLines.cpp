// The three programs answer --help and --version without a display (over
// SSH, in scripts, in the package check), refuse a wrong option with the
// usage and status 2, and the web server takes its options from a
// configuration file, the command line winning.

#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one run: code -1 on timeout or an abnormal exit; both streams kept as raw bytes for
// prefix and substring checks.
struct Run {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// No display of any kind: a program that made its window system
// connection first would fail here.
QProcessEnvironment headless()
{
    // Starts from the current environment; removing QT_QPA_PLATFORM as well means no platform
    // plugin is forced either.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(headless());
    p.start(program, args);
    Run r;
    // On timeout the process is killed and waited for before returning code -1.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The three program paths are fixed when the test is compiled.
const QString kApp = QStringLiteral(TESSARINE_APP_PATH);
const QString kAdmin = QStringLiteral(TESSARINE_ADMIN_PATH);
const QString kWebDb = QStringLiteral(TESSARINE_WEBDB_PATH);

} // namespace

class tst_CommandLines : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    QString writeConfig(const QByteArray &text)
    {
        // The static counter gives each call its own file name, webdb1.conf, webdb2.conf and so
        // on. An empty path comes back when the file cannot be opened; the file is closed when f
        // goes out of scope, so its text is written before use.
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("webdb%1.conf").arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text);
        return path;
    }

private slots:
    void initTestCase()
    {
        // The database is made by the admin program; configErrors substitutes its path for "DB",
        // and serveFromConfigFile passes it on the command line.
        m_db = m_dir.filePath(QStringLiteral("office.db"));
        const Run r = run(kAdmin, {"init-db", "--sqlite", m_db});
        QVERIFY2(r.code == 0, r.err.constData());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out"); // expected at the start of standard output
        QTest::addColumn<QByteArray>("err"); // expected in standard error
        // Each program prints its own name, a space, the version and a newline.
        const QByteArray version = TESSARINE_VERSION "\n";
        // An empty expected text always matches, since every byte array starts with and contains
        // the empty one.
        QTest::newRow("tessarine --help") << kApp << QStringList{"--help"} << 0 << QByteArray("usage: tessarine ") << QByteArray();
        QTest::newRow("tessarine -h") << kApp << QStringList{"-h"} << 0 << QByteArray("usage: tessarine ") << QByteArray();
        QTest::newRow("tessarine --version") << kApp << QStringList{"--version"} << 0 << "tessarine " + version << QByteArray();
        // An option given before --version does not stop the version answer.
        QTest::newRow("tessarine --home D --version") << kApp << QStringList{"--home", m_dir.path(), "--version"} << 0
                                                      << "tessarine " + version << QByteArray();
        // The complaint comes first, then the usage, both on standard error, with status 2.
        QTest::newRow("tessarine --bogus") << kApp << QStringList{"--bogus"} << 2 << QByteArray()
                                           << QByteArray("unknown option \"--bogus\"\nusage: tessarine ");
        QTest::newRow("tessarine --home") << kApp << QStringList{"--home"} << 2 << QByteArray()
                                          << QByteArray("--home needs a value");
        QTest::newRow("admin --help") << kAdmin << QStringList{"--help"} << 0 << QByteArray("usage: tessarine-admin ")
                                      << QByteArray();
        QTest::newRow("admin --version") << kAdmin << QStringList{"--version"} << 0 << "tessarine-admin " + version
                                         << QByteArray();
        QTest::newRow("admin --bogus") << kAdmin << QStringList{"--bogus"} << 2 << QByteArray()
                                       << QByteArray("unknown option \"--bogus\"\nusage: tessarine-admin ");
        // With no command at all the admin program prints its usage on standard error and exits
        // with 2.
        QTest::newRow("admin no command") << kAdmin << QStringList{} << 2 << QByteArray()
                                          << QByteArray("usage: tessarine-admin ");
        QTest::newRow("webdb --help") << kWebDb << QStringList{"--help"} << 0 << QByteArray("usage: tessarine-webdb ")
                                      << QByteArray();
        QTest::newRow("webdb --version") << kWebDb << QStringList{"--version"} << 0 << "tessarine-webdb " + version
                                         << QByteArray();
        // The web server's message starts with a capital letter, unlike the other two programs.
        QTest::newRow("webdb --bogus") << kWebDb << QStringList{"--bogus"} << 2 << QByteArray()
                                       << QByteArray("Unknown option \"--bogus\"");
    }
    void answers()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Run r = run(program, args);
        // On failure the message shows the actual code followed by standard error.
        QVERIFY2(r.code == code, (QByteArray::number(r.code) + ": " + r.err).constData());
        QVERIFY2(r.out.startsWith(out), r.out.constData());
        QVERIFY2(r.err.contains(err), r.err.constData());
    }

    void configErrors_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QByteArray>("err");
        // The error names the fifth line of the file, so the comment and the blank line count in
        // the numbering.
        QTest::newRow("unknown key") << QByteArray("# the office\n\nsqlite=DB\nlisten=127.0.0.1:0\nport=8080\n")
                                     << QByteArray(", line 5: unknown key \"port\"");
        QTest::newRow("not key=value") << QByteArray("sqlite DB\n") << QByteArray("\" is not key=value");
        // --config is accepted only on the command line, not as a key inside a file.
        QTest::newRow("config in the file") << QByteArray("config=/etc/other.conf\n")
                                            << QByteArray("unknown key \"config\"");
        // A bad value in the file is reported under the matching command-line option name.
        QTest::newRow("bad value") << QByteArray("sqlite=DB\nworkers=0\n") << QByteArray("--workers needs a number");
        // No "DB" placeholder, so this path stays as written and does not exist.
        QTest::newRow("missing database") << QByteArray("sqlite=/nonexistent/office.db\n")
                                          << QByteArray("\"/nonexistent/office.db\" does not exist");
    }
    void configErrors()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, err);
        // The placeholder is replaced in the fetched copy, so the data row itself is unchanged.
        const QString file = writeConfig(config.replace("DB", m_db.toUtf8()));
        const Run r = run(kWebDb, {"--config", file});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(err), r.err.constData());
    }

    void missingConfigFile()
    {
        // none.conf is never created in the temporary folder.
        const Run r = run(kWebDb, {"--config", m_dir.filePath("none.conf")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("cannot be read"), r.err.constData());
    }

    // The service's way: options from the file, the database from the
    // command line (the file's names one that does not exist, so it must
    // not even be looked at), request lines on standard error, and a clean
    // stop on SIGTERM.
    void serveFromConfigFile()
    {
        // The listen key has spaces around it and around '=', which must be accepted; port 0 lets
        // the system choose one, which the server reports.
        const QString file = writeConfig("# Tessarine\n"
                                         "sqlite=/nonexistent/office.db\n"
                                         "\n"
                                         "  listen = 127.0.0.1:0\n"
                                         "base-path=/office/\n");
        QProcess server;
        server.setProcessEnvironment(headless());
        // The --sqlite given after --config overrides the file's nonexistent database.
        server.start(kWebDb, {"--config", file, "--sqlite", m_db});
        QVERIFY(server.waitForStarted(10000));
        QByteArray out;
        const QRegularExpression listening(QStringLiteral("listening on 127.0.0.1:(\\d+)/office/"));
        QRegularExpressionMatch m;
        // Polls standard output up to 100 times, 100 ms each, adding to out, since the listening
        // line may arrive in pieces.
        for (int i = 0; i < 100 && !m.hasMatch(); ++i) {
            server.waitForReadyRead(100);
            out += server.readAllStandardOutput();
            m = listening.match(QString::fromUtf8(out));
        }
        QVERIFY2(m.hasMatch(), (out + server.readAllStandardError()).constData());

        QTcpSocket socket;
        // The port is the number captured from the listening line.
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m.captured(1).toInt()));
        QVERIFY(socket.waitForConnected(5000));
        // A logon with wrong credentials; "Connection: close" makes the server end the connection,
        // which ends the read loop.
        socket.write("GET /office/logon.asp?ID=nobody&PW=x HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // Reads until the connection closes or no data comes for 5 s.
        while (socket.waitForReadyRead(5000))
            answer += socket.readAll();
        // Any HTTP status will do; only a well-formed response is required.
        QVERIFY2(answer.startsWith("HTTP/1.1 "), answer.constData());

        // On Unix terminate() sends SIGTERM, which must lead to a normal exit with code 0.
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        const QByteArray err = server.readAllStandardError();
        // The request log on standard error records the refused logon but must not contain the
        // password.
        QVERIFY2(err.contains(" logon user=0 refused"), err.constData());
        QVERIFY(!err.contains("PW=x"));
    }
};

QTEST_GUILESS_MAIN(tst_CommandLines)
#include "tst_CommandLines.moc"
