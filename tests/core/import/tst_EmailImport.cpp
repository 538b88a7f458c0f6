// E-mail messages imported as documents: keys, contacts, attachments, mail
// stores and order e-mails, against a fresh SQLite database.
#include "ImportTestData.h"

#include "core/import/AttachmentStore.h"
#include "core/import/EmailImporter.h"
#include "core/import/MailSource.h"
#include "core/import/MessageParser.h"
#include "core/import/SenderOptions.h"

#include <QTemporaryDir>

using namespace tess;

namespace {

QByteArray message(const QByteArray &headers, const QByteArray &body)
{
    // The headers end in CRLF, so the added CRLF makes the empty line that ends the header block.
    return headers + "\r\n" + body;
}

// The body has a To: line of its own, which must not be read as a header.
const QByteArray kPlain = message("From: \"ann lee\" <ann@x.org>\r\nTo: Bob Stone <bob@y.org>\r\nSubject: Hello\r\n"
                                  "Date: Tue, 03 Mar 2026 10:15:00 +0100\r\nMessage-ID: <m1@x.org>\r\n",
                                  "Hi Bob,\r\nTo: not@header.org\r\nsee you\r\n");

} // namespace

// init and cleanup give each test slot a new database and gateway, while m_files is made once with
// the object and shared by all slots, so each slot writes under its own file names.
class EmailImportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EngineDatabases> m_db;
    std::unique_ptr<DataGateway> m_g;
    QTemporaryDir m_files;

private slots:
    void init()
    {
        // create returns an empty string on success.
        m_db = std::make_unique<EngineDatabases>();
        QCOMPARE(m_db->create(QStringLiteral("import")), QString());
        m_g = EngineDatabases::gateway(m_db->sqlite);
    }

    void cleanup()
    {
        // The gateway, made from the database's sqlite member, is released before the databases.
        m_g.reset();
        m_db.reset();
    }

    void readsHeadersFromTheHeaderBlockOnly()
    {
        const auto m = MessageParser::parse(kPlain);
        QVERIFY(m);
        QCOMPARE(m->subject, QStringLiteral("Hello"));
        QCOMPARE(m->fromAddress, QStringLiteral("ann@x.org"));
        // fromText keeps the header as written, quotes included, while fromAddress holds only the
        // address.
        QCOMPARE(m->fromText, QStringLiteral("\"ann lee\" <ann@x.org>"));
        QCOMPARE(m->toAddress, QStringLiteral("bob@y.org"));
        QCOMPARE(m->messageId, QStringLiteral("m1@x.org"));
        // The expected time is the header's clock time as a local QDateTime.
        QCOMPARE(m->date, QDateTime(QDate(2026, 3, 3), QTime(10, 15)));
        // The To: line in the body stays body text and does not replace the addressee.
        QVERIFY(m->body.contains(QStringLiteral("not@header.org")));
        // Input that starts with binary bytes and has no header gives no message.
        QVERIFY(!MessageParser::parse(QByteArray("\x00\x01 no header", 11)));
    }

    // Without a Message-ID, a second import of the same file must still not be skipped and must
    // not add a second document.
    void messageWithoutIdImportedOnce()
    {
        const QByteArray raw = message("From: ann@x.org\r\nSubject: No id\r\nDate: Tue, 03 Mar 2026 10:15:00 +0100\r\n", "body");
        const QString path = m_files.filePath(QStringLiteral("noid.eml"));
        QVERIFY(writeFile(path, raw));
        for (int round = 0; round < 2; ++round) {
            EmailImporter importer(*m_g, {});
            importer.importItem({QStringLiteral("noid.eml"), path});
            QCOMPARE(importer.summary().skipped.size(), 0);
        }
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Document")), 1);
        // The key stored for such a message is the sender address followed by the date header with
        // its spaces, comma and plus sign removed.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select MessageID from Document")).toString(),
                 QStringLiteral("ann@x.orgTue03Mar202610:15:000100"));
    }

    void updateAppendsTheLogOnce()
    {
        const QString path = m_files.filePath(QStringLiteral("plain.eml"));
        QVERIFY(writeFile(path, kPlain));
        EmailImportOptions o;
        // With updateExisting the second import of the same message returns Updated instead of
        // adding a row.
        o.updateExisting = true;
        for (int round = 0; round < 2; ++round) {
            EmailImporter importer(*m_g, o);
            QCOMPARE(importer.importItem({QStringLiteral("plain.eml"), path}),
                     round == 0 ? EmailImporter::Result::Imported : EmailImporter::Result::Updated);
        }
        // After both rounds the Attachments text is still exactly "import from " and the path.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select Attachments from Document")).toString(),
                 QStringLiteral("import from ") + path);
        // attachmentsLog adds a space, "Import from", the source, the time as day, short month,
        // year and hours:minutes, and a closing "; " after the old text.
        QCOMPARE(EmailImporter::attachmentsLog(QStringLiteral("import from a"), QStringLiteral("b"),
                                               QDateTime(QDate(2026, 1, 2), QTime(3, 4))),
                 QStringLiteral("import from a Import from b 02 Jan 2026 03:04; "));
    }

    void addressesMatchWholly()
    {
        // This address ends with the sender's address but is not equal to it, so it must not
        // become the sender.
        const int joann = insertRow(*m_g, QStringLiteral("Person"),
                                    {{QStringLiteral("LastName"), QStringLiteral("Jo")},
                                     {QStringLiteral("EmailAddress"), QStringLiteral("joann@x.org")}});
        // The stored address differs from the addressee only in letter case and still matches.
        const int bob = insertRow(*m_g, QStringLiteral("Person"),
                                  {{QStringLiteral("LastName"), QStringLiteral("Stone")},
                                   {QStringLiteral("EmailAddress"), QStringLiteral("BOB@y.org")}});
        QVERIFY(joann && bob);
        EmailImporter importer(*m_g, {});
        const auto m = MessageParser::parse(kPlain);
        QCOMPARE(importer.importMessage(*m, QStringLiteral("x"), QStringLiteral("x")), EmailImporter::Result::Imported);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select PersonFrom from Document")), 0);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select PersonTo from Document")), bob);
        // EmailTo keeps the address as the message wrote it, not as the person row stores it.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select EmailTo from Document")).toString(), QStringLiteral("bob@y.org"));
    }

    void newContactsFromSenderAndAddressee()
    {
        EmailImportOptions o;
        // With both add options set, unknown parties are created and get the given groups as
        // Categories.
        o.addPersons = true;
        o.addCompanies = true;
        o.personGroup = 5;
        o.companyGroup = 6;
        const auto m = MessageParser::parse(
            message("From: Acme Limited <sales@acme.example>\r\nTo: \"bob stone\" <bob@y.org>\r\nSubject: s\r\n"
                    "Message-ID: <c1@acme>\r\n",
                    "b"));
        EmailImporter importer(*m_g, o);
        QCOMPARE(importer.importMessage(*m, QStringLiteral("x"), QStringLiteral("x")), EmailImporter::Result::Imported);
        QCOMPARE(queryValue(*m_g, QStringLiteral("select CompanyName from Company")).toString(), QStringLiteral("Acme Limited"));
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Categories from Company")), 6);
        // The addressee's name is stored with capital initials although the header has it in lower
        // case.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select Fullname from Person")).toString(), QStringLiteral("Bob Stone"));
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Categories from Person")), 5);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select PersonTo from Document")),
                 queryInt(*m_g, QStringLiteral("select PKey from Person")));
        // Only the addressee becomes a person; the sender becomes the company.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Person")), 1); // the company is no person
    }

    void attachmentsStayInTheirFolder()
    {
        // Besides the plain text part the message has an HTML part and three attachments, one with
        // a parent-path name and two sharing one name.
        const QByteArray raw = message(
            "From: ann@x.org\r\nSubject: files\r\nMessage-ID: <f1@x.org>\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=\"B\"\r\n",
            "--B\r\nContent-Type: text/plain\r\n\r\nsee files\r\n"
            "--B\r\nContent-Type: text/html\r\n\r\n<p>see files</p>\r\n"
            "--B\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"../../x\"\r\n\r\nescape\r\n"
            "--B\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"a.txt\"\r\n\r\none\r\n"
            "--B\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"a.txt\"\r\n\r\ntwo\r\n"
            "--B--\r\n");
        const QString attach = m_files.filePath(QStringLiteral("ATTACH"));
        EmailImportOptions o;
        o.saveAttachments = true;
        o.attachmentFolder = attach;
        o.updateExisting = true;
        const auto m = MessageParser::parse(raw);
        QVERIFY(m);
        // The HTML part does not count as an attachment.
        QCOMPARE(m->attachments.size(), 3);
        EmailImporter importer(*m_g, o);
        QCOMPARE(importer.importMessage(*m, QStringLiteral("x"), QStringLiteral("x")), EmailImporter::Result::Imported);
        const int key = queryInt(*m_g, QStringLiteral("select PKey from Document"));
        const QDir folder(AttachmentStore::documentFolder(attach, key));
        // The HTML part is saved as HTMLPart.htm, the parent path is cut to its last part, and the
        // second file of a taken name gets " (2)" before its extension.
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("HTMLPart.htm"), QStringLiteral("a (2).txt"), QStringLiteral("a.txt"),
                              QStringLiteral("x")}));
        // Nothing is written outside the document's folder by the parent-path name.
        QVERIFY(!QFile::exists(m_files.filePath(QStringLiteral("x"))));
        QFile two(folder.filePath(QStringLiteral("a (2).txt")));
        QVERIFY(two.open(QIODevice::ReadOnly));
        // The first a.txt keeps its name, so the renamed file holds the second part's text.
        QCOMPARE(two.readAll().trimmed(), QByteArray("two"));
        // Each saved file, the HTML part included, gets one DocumentFiles row.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from DocumentFiles where DocumentKey=%1").arg(key)), 4);

        // A file row the user added stays through a re-import, and the
        // imported rows are replaced, not doubled.
        QVERIFY(insertRow(*m_g, QStringLiteral("DocumentFiles"),
                          {{QStringLiteral("DocumentKey"), key}, {QStringLiteral("FileLocation"), QStringLiteral("/home/u/contract.pdf")}}));
        EmailImporter again(*m_g, o);
        QCOMPARE(again.importMessage(*m, QStringLiteral("x"), QStringLiteral("x")), EmailImporter::Result::Updated);
        // Five rows: the four imported ones again plus the row the user added.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from DocumentFiles where DocumentKey=%1").arg(key)), 5);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from DocumentFiles where FileLocation='/home/u/contract.pdf'")), 1);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        // Path parts are cut off, whether written with slashes or backslashes.
        QTest::newRow("parent path") << "../../x" << "x";
        QTest::newRow("windows path") << "C:\\temp\\y.doc" << "y.doc";
        // A name with nothing left, such as ".." or an empty one, becomes "attachment".
        QTest::newRow("dot dot") << ".." << "attachment";
        // Leading dots are removed, so no hidden file is made.
        QTest::newRow("hidden") << ".bashrc" << "bashrc";
        QTest::newRow("empty") << "" << "attachment";
        // Control characters are removed from the name.
        QTest::newRow("control characters") << QStringLiteral("a\nb.txt") << "ab.txt";
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(AttachmentStore::safeFileName(name), safe);
    }

    void mailStores()
    {
        const QString maildir = m_files.filePath(QStringLiteral("Mail"));
        // Maildir messages are found in cur and new, while the empty tmp adds nothing.
        QVERIFY(writeFile(maildir + QStringLiteral("/cur/1.host:2,S"), kPlain));
        QVERIFY(writeFile(maildir + QStringLiteral("/new/2.host"), kPlain));
        QDir().mkpath(maildir + QStringLiteral("/tmp"));
        QVector<MailItem> items;
        QString error;
        QVERIFY(MailSource::list(maildir, &items, &error));
        QCOMPARE(items.size(), 2);

        const QString files = m_files.filePath(QStringLiteral("Files"));
        QVERIFY(writeFile(files + QStringLiteral("/B.EML"), kPlain));
        QVERIFY(writeFile(files + QStringLiteral("/a.eml"), kPlain));
        QVERIFY(writeFile(files + QStringLiteral("/notes.txt"), "x"));
        // list replaces what items held: the count is 2 again, not 4. Only .eml files count,
        // whatever the case of the extension.
        QVERIFY(MailSource::list(files, &items, &error));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].name, QStringLiteral("B.EML")); // names kept as they are

        const QString mbox = m_files.filePath(QStringLiteral("inbox.mbox"));
        QVERIFY(writeFile(mbox, "From ann@x.org Tue Mar  3 10:15:00 2026\nSubject: one\n\nline\n>From here\n\n"
                                "From bob@y.org Tue Mar  3 11:00:00 2026\nSubject: two\n\nsecond\n"));
        // An mbox file gives one item per line starting with "From ".
        QVERIFY(MailSource::list(mbox, &items, &error));
        QCOMPARE(items.size(), 2);
        QByteArray raw;
        QVERIFY(MailSource::read(items[0], &raw, &error));
        // read drops the separator line, turns ">From" back into "From" and drops the blank line
        // before the next separator.
        QCOMPARE(raw, QByteArray("Subject: one\n\nline\nFrom here\n"));
        QVERIFY(MailSource::read(items[1], &raw, &error));
        QCOMPARE(MessageParser::parse(raw)->subject, QStringLiteral("two"));

        // A path that does not exist makes list fail.
        QVERIFY(!MailSource::list(m_files.filePath(QStringLiteral("missing")), &items, &error));
    }

    void batchesKeepWhatWasImportedBeforeAStop()
    {
        QVector<MailItem> items;
        for (int i = 0; i < 5; ++i) {
            const QString path = m_files.filePath(QStringLiteral("batch/%1.eml").arg(i));
            QVERIFY(writeFile(path, message("From: a@x.org\r\nSubject: s\r\nMessage-ID: <b" + QByteArray::number(i)
                                                + "@x>\r\n", "b")));
            items.append({QStringLiteral("%1.eml").arg(i), path});
        }
        int shown = 0;
        ImportProgress progress;
        progress.showing = [&](int, int, const QString &) { ++shown; };
        // Stop is asked for once the fourth progress call has been seen; the importer reports
        // stopped, and the three messages imported before the stop stay in the database.
        progress.stopRequested = [&] { return shown == 4; };
        EmailImporter importer(*m_g, {});
        importer.importItems(items, progress, 2);
        QVERIFY(importer.summary().stopped);
        QCOMPARE(importer.summary().imported, 3);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from Document")), 3);
    }

    void compoundMsgSkippedWithReason()
    {
        const QString path = m_files.filePath(QStringLiteral("old.msg"));
        // A file with this eight-byte start and zero padding is skipped, and the skip carries the
        // reason MailSource gives for such files.
        QVERIFY(writeFile(path, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0')));
        EmailImporter importer(*m_g, {});
        QCOMPARE(importer.importItem({QStringLiteral("old.msg"), path}), EmailImporter::Result::Skipped);
        QCOMPARE(importer.summary().skipped.value(0).reason, MailSource::compoundMsgReason());
    }

    void orderBecomesMovement_data()
    {
        // Comma-separated MaterialID lists that hold P-7 at different places, so matching must
        // find the id as a whole entry.
        QTest::addColumn<QString>("existingIds");
        QTest::addColumn<QByteArray>("partyLine");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("optionsFile"); // the sender is listed as "Shop@Web.example"
        // A Customer line gives a negative quantity, a Supplier line a positive one.
        QTest::newRow("id first, to an addressee") << "P-7,P-8" << QByteArray("Customer: ann lee") << -2.0 << "";
        QTest::newRow("id in the middle") << "P-1,P-7,P-8" << QByteArray("Customer: ann lee") << -2.0 << "";
        QTest::newRow("id alone, from a sender") << "P-7" << QByteArray("Supplier: Acme") << 2.0 << "";
        QTest::newRow("options kept under the typed spelling")
            << "P-7" << QByteArray("Supplier: Acme") << 2.0 << "Shop_Web.example";
    }
    void orderBecomesMovement()
    {
        QFETCH(QString, existingIds);
        QFETCH(QByteArray, partyLine);
        QFETCH(double, quantity);
        QFETCH(QString, optionsFile);
        const int decoy = insertRow(*m_g, QStringLiteral("Material"),
                                    {{QStringLiteral("MaterialName"), QStringLiteral("Decoy")},
                                     {QStringLiteral("MaterialID"), QStringLiteral("P-77,XP-7")}});
        const int mug = insertRow(*m_g, QStringLiteral("Material"),
                                  {{QStringLiteral("MaterialName"), QStringLiteral("Mug")},
                                   {QStringLiteral("MaterialID"), existingIds}});
        QVERIFY(decoy && mug);

        // Each data row gets its own options folder, since m_files is shared by all rows.
        const QString folder = m_files.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QDir().mkpath(folder);
        SenderOptions opts;
        opts.subjectFilter = QStringLiteral("Order");
        opts.delimiter = QStringLiteral(":");
        opts.orderGroup = 9;
        opts.mapping = {{QStringLiteral("Customer"), {}, 83}, {QStringLiteral("Supplier"), {}, 4},
                        {QStringLiteral("Id"), {}, 23},       {QStringLiteral("Qty"), {}, 20},
                        {QStringLiteral("Total"), {}, 29}};
        const QString typed = QStringLiteral("Shop@Web.example");
        // Options are saved either by saveIn under the typed sender or straight into a file named
        // by the row; the message's sender differs in case from the typed spelling and must still
        // find them.
        if (optionsFile.isEmpty())
            QVERIFY(opts.saveIn(folder, typed));
        else
            QVERIFY(opts.save(QDir(folder).filePath(optionsFile)));

        EmailImportOptions o;
        o.orderSenders = {typed};
        o.orderOptionsFolder = folder;
        o.category = 1;
        const auto m = MessageParser::parse(
            message("From: shop@web.example\r\nSubject: Order 17\r\nMessage-ID: <o17@web>\r\n",
                    partyLine + "\r\nId: P-7\r\nQty: 2\r\nTotal: USD 125\r\n"));
        EmailImporter importer(*m_g, o);
        QCOMPARE(importer.importMessage(*m, QStringLiteral("x"), QStringLiteral("x")), EmailImporter::Result::Imported);
        const int doc = queryInt(*m_g, QStringLiteral("select PKey from Document"));
        // The document gets the order group from the sender options, not the import category.
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Categories from Document")), 9);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select MaterialKey from MaterialAction where DocumentKey=%1").arg(doc)), mug);
        QCOMPARE(queryValue(*m_g, QStringLiteral("select Quantity from MaterialAction")).toDouble(), quantity);
        // The price per unit is the total divided by the quantity: 125 / 2 = 62.5.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select Price from MaterialAction")).toDouble(), 62.5);
        QCOMPARE(queryInt(*m_g, QStringLiteral("select count(*) from MaterialAction where TaskKey = 0")), 1);
        // Saved again, the options move to the one spelling they are looked up by.
        QVERIFY(opts.saveIn(folder, typed));
        // saveIn leaves one file whose name is the sender in lower case with '@' turned into '_',
        // and a file under the other spelling is gone.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("shop_web.example")});
    }

    void unknownProductAsksForItsName()
    {
        const QString folder = m_files.filePath(QStringLiteral("program2"));
        QDir().mkpath(folder);
        SenderOptions opts;
        opts.delimiter = QStringLiteral("=");
        opts.materialGroup = 4;
        opts.mapping = {{QStringLiteral("Id"), {}, 23}, {QStringLiteral("Price"), {}, 21}};
        QVERIFY(opts.save(QDir(folder).filePath(SenderOptions::fileName(QStringLiteral("a@b.example")))));
        EmailImportOptions o;
        o.orderSenders = {QStringLiteral("a@b.example")};
        o.orderOptionsFolder = folder;
        QString asked;
        // The callback gets the document name and returns the name for a product the database does
        // not know.
        EmailImporter importer(*m_g, o, [&](const QString &documentName) {
            asked = documentName;
            return QStringLiteral("Teapot");
        });
        const auto m = MessageParser::parse(
            message("From: a@b.example\r\nSubject: New order\r\nMessage-ID: <n1@b>\r\n", "Id = T-1\r\nPrice = 30\r\n"));
        importer.importMessage(*m, QStringLiteral("x"), QStringLiteral("x"));
        // The message subject is passed as the document name.
        QCOMPARE(asked, QStringLiteral("New order"));
        // The new material gets the name from the callback, the id from the message and the
        // material group as Categories.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select MaterialID from Material where MaterialName='Teapot'")).toString(),
                 QStringLiteral("T-1"));
        QCOMPARE(queryInt(*m_g, QStringLiteral("select Categories from Material")), 4);
        // Neither party known: the movement has no quantity, only the price.
        QVERIFY(queryValue(*m_g, QStringLiteral("select Quantity from MaterialAction")).isNull());
        // The price from the message goes to EstPrice.
        QCOMPARE(queryValue(*m_g, QStringLiteral("select EstPrice from MaterialAction")).toDouble(), 30.0);
    }
};

QTEST_GUILESS_MAIN(EmailImportTest)
#include "tst_EmailImport.moc"
