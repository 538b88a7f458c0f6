// bench_mail_send [--host H] [--port N] [--count N] [--size BYTES] [--keep-open]
// Sends COUNT messages, each with a SIZE-byte attachment, through the SMTP
// client to a server that keeps nothing (tools/services/smtp.sh prints its
// port as TESSARINE_SMTP_SINK_PORT), then prints messages per second and
// the process's CPU time.
#include "core/app/settings/IniFile.h"
#include "core/mail/SendMailSettings.h"
#include "core/mail/SmtpClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {
// User plus system CPU time of the whole process in seconds; the microsecond fields are added
// before dividing, so 1 s 600,000 µs plus 0 s 500,000 µs gives 2.1 s.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    // Every option but keep-open takes a value; the port defaults to the environment variable when
    // set, else 56030.
    p.addOptions({{"host", "SMTP host", "H", "127.0.0.1"},
                  {"port", "SMTP port", "N", qEnvironmentVariable("TESSARINE_SMTP_SINK_PORT", "56030")},
                  {"count", "messages", "N", "1000"},
                  {"size", "attachment bytes", "B", "102400"},
                  {"keep-open", "one connection for all messages"}});
    p.process(app);
    QTextStream out(stdout);

    QTemporaryDir dir;
    // toInt gives 0 for text that is no number, which makes an empty attachment.
    QByteArray data(p.value("size").toInt(), Qt::Uninitialized);
    // The fixed seed makes the attachment bytes the same on every run.
    QRandomGenerator gen(7);
    for (char &c : data)
        c = char(gen.bounded(256));
    QFile f(dir.filePath("attachment.bin"));
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return 1;
    f.close();

    tess::SmtpClient mail(tess::SendMailSettings(tess::IniFile(dir.filePath("Tessarine.ini"))));
    mail.setSMTPHostValidation(0);
    mail.setSMTPHost(p.value("host"));
    mail.setSMTPPort(p.value("port").toInt());
    mail.setTls(tess::SmtpClient::TlsMode::None);
    mail.setFrom("bench@example.test");
    mail.setRecipient("sink@example.test");
    mail.setMessage("A message for the benchmark.\n");
    mail.setAttachment(f.fileName());
    QString failure;
    // Keeps the latest failure text for the error lines; it stays empty if no failure was
    // reported.
    QObject::connect(&mail, &tess::SmtpClient::SendFailed, [&](const QString &e) { failure = e; });

    const int count = p.value("count").toInt();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // With keep-open one Connect comes before all sends and Disconnect after them, and a failed
    // Connect ends the run before any message.
    if (p.isSet("keep-open") && !mail.Connect()) {
        out << "connect failed: " << failure << '\n';
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        mail.setSubject(QStringLiteral("Benchmark %1").arg(i));
        if (!mail.Send()) {
            out << "message " << i << " failed: " << failure << '\n';
            return 1;
        }
    }
    if (p.isSet("keep-open"))
        mail.Disconnect();
    // With a count of zero the rates divide by zero and print as infinite or not a number.
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    out << "messages: " << count << ", attachment bytes: " << data.size() << (p.isSet("keep-open") ? ", one connection" : ", one connection each") << '\n'
        << "wall seconds: " << wall << ", messages per second: " << count / wall << '\n'
        << "client CPU seconds: " << cpu << " (" << cpu * 1000 / count << " ms per message)\n";
    return 0;
}
