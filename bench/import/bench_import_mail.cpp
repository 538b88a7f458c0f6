// bench_import_mail [COUNT]: a Maildir of COUNT messages (default 10000),
// each with a sender, an addressee, a text body and, every tenth, an
// attachment, imported as documents with new persons; prints the seconds,
// messages per second and the peak resident memory (memory should stay
// flat: messages are read one at a time).
#include "core/data/DataGateway.h"
#include "core/import/EmailImporter.h"
#include "core/import/MailSource.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QByteArray message(int i)
{
    QByteArray m = "From: \"Sender " + QByteArray::number(i % 500) + " Person\" <sender" + QByteArray::number(i % 500)
        + "@example.org>\r\nTo: office@example.com\r\nSubject: Message " + QByteArray::number(i)
        + "\r\nDate: Tue, 03 Mar 2026 10:15:00 +0100\r\nMessage-ID: <" + QByteArray::number(i) + "@bench>\r\n";
    if (i % 10 == 0) {
        m += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\n"
             "Content-Type: text/plain\r\n\r\n" + QByteArray(800, 'x') + "\r\n--B\r\n"
             "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"a.bin\"\r\n"
             "Content-Transfer-Encoding: base64\r\n\r\n" + QByteArray(4000, 'x').toBase64() + "\r\n--B--\r\n";
    } else {
        m += "\r\n" + QByteArray(800, 'x') + "\r\n";
    }
    return m;
}

// The Maildir of `count` messages under `dir` and an empty database beside it.
bool generate(const QString &dir, int count, QString *maildir, QString *db)
{
    *maildir = QDir(dir).filePath(QStringLiteral("Maildir"));
    for (const char *sub : {"/cur", "/new", "/tmp"})
        QDir().mkpath(*maildir + QLatin1String(sub));
    for (int i = 0; i < count; ++i) {
        QFile f(*maildir + QStringLiteral("/cur/%1.bench:2,S").arg(i, 6, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(message(i));
    }
    *db = QDir(dir).filePath(QStringLiteral("bench.db"));
    QFile::remove(*db);
    return bool(tess::Schema::createSqliteFile(*db));
}

} // namespace

// bench_import_mail generate DIR [COUNT]: only writes DIR/Maildir and the
// empty DIR/bench.db (for run.sh, which times tessarine-admin import-mail
// against reference_import.py on them).
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString maildir, db;
    if (argc > 2 && qstrcmp(argv[1], "generate") == 0) {
        const int count = argc > 3 ? std::atoi(argv[3]) : 10000;
        if (!generate(QString::fromLocal8Bit(argv[2]), count, &maildir, &db)) {
            out << "cannot write the Maildir or the database\n";
            return 1;
        }
        return 0;
    }
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    if (!generate(dir.path(), count, &maildir, &db)) {
        out << "cannot create the database\n";
        return 1;
    }
    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    tess::DataGateway gateway;
    gateway.setConnection({QStringLiteral("1"), db, {}, {}, {}, {}, false});

    QVector<tess::MailItem> items;
    QString error;
    tess::MailSource::list(maildir, &items, &error);
    tess::EmailImportOptions options;
    options.addPersons = true;
    options.saveAttachments = true;
    options.attachmentFolder = dir.filePath(QStringLiteral("ATTACH"));
    tess::EmailImporter importer(gateway, options);
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    tess::ImportProgress progress;
    progress.showing = [&](int index, int, const QString &) {
        if (index % 2000 == 0)
            out << index << " messages, " << timer.elapsed() / 1000.0 << " s, peak " << peakKilobytes() / 1024
                << " MB\n" << Qt::flush;
    };
    importer.importItems(items, progress);
    const double seconds = timer.elapsed() / 1000.0;
    out << importer.summary().text().section(QLatin1Char('\n'), 0, 0) << '\n'
        << count << " messages in " << seconds << " s (" << int(count / seconds) << " per second); peak memory "
        << peakKilobytes() / 1024 << " MB (" << before / 1024 << " MB before the import)\n";
    return importer.summary().imported == count ? 0 : 1;
}
