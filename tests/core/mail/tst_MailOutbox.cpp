/*
 * Checks that a MailOutbox keeps each addressee's delivery state for a mailing in a file, so a
 * stopped mailing can be resumed. create writes the mailing and its recipients as Waiting, and
 * sent and failed record results. open reads them back, and unsent lists who still needs mail.
 * Once finished reports everyone sent, discard removes the file. A broken or missing file gives no
 * outbox.
 */
#include "core/mail/massmail/MailOutbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class TestMailOutbox : public QObject
{
    Q_OBJECT

private slots:
    void keepsEachAddresseesStateAcrossOpenings()
    {
        QTemporaryDir dir;
        const QString path = MailOutbox::pathFor(dir.path(), 12);
        MailOutbox::Mailing mailing;
        mailing.documentKey = 12;
        // The target carries a doubled apostrophe and the content a CR LF, so the round trip also
        // proves that quoting and line breaks survive the file.
        mailing.target = " where Categories=3 And LastName Like 'O''%'";
        mailing.content = {"Offer", "Dear", 4, ",", "Line 1\r\nLine 2", "Bob"};
        mailing.fromEmail = "office@example.test";
        mailing.attachments = "/tmp/a.pdf;/tmp/b.pdf";
        mailing.started = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
        const MailRecipients::Member ann{7, "ann@example.test", {"Dr", "Ann", "B", "Cole"}};
        const MailRecipients::Member bob{8, "bob@example.test", {"", "Bob", "", "O'Dee"}};
        const MailRecipients::Member cy{9, "cy@example.test", {"", "Cy", "", "Orr"}};
        {
            std::optional<MailOutbox> box = MailOutbox::create(path, mailing, {ann, bob, cy});
            QVERIFY(box);
            QCOMPARE(box->count(MailOutbox::State::Waiting), 3);
            box->sent(ann);
            box->failed(bob, "550 no such user");
        }
        // The file holds addresses and failure texts, and only its owner may read or write it.
        QVERIFY(QFile::permissions(path) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                             | QFileDevice::WriteUser));
        std::optional<MailOutbox> box = MailOutbox::open(path);
        QVERIFY(box);
        QCOMPARE(box->mailing().target, mailing.target);
        QCOMPARE(box->mailing().content.message, mailing.content.message);
        QCOMPARE(box->mailing().content.salutMode, 4);
        QCOMPARE(box->mailing().attachments, mailing.attachments);
        QCOMPARE(box->mailing().started, mailing.started);
        QVERIFY(box->alreadySent(ann));
        QVERIFY(!box->alreadySent(bob));
        QCOMPARE(box->entries().at(1).state, MailOutbox::State::Failed);
        QCOMPARE(box->entries().at(1).reason, QStringLiteral("550 no such user"));
        QCOMPARE(box->entries().at(1).member.name.last, QStringLiteral("O'Dee"));
        QCOMPARE(box->entries().at(0).member.name.title, QStringLiteral("Dr"));
        // Bob failed and Cy was never tried, so both are unsent, in their original order. A
        // failure does not count as sent.
        const QVector<MailRecipients::Member> rest = box->unsent();
        QCOMPARE(rest.size(), 2);
        QCOMPARE(rest.at(0).address, bob.address);
        QCOMPARE(rest.at(1).address, cy.address);
        // The same address under another person is somebody else.
        QVERIFY(!box->alreadySent({99, ann.address, {}}));
        // Once the last two are marked sent, finished holds. After discard the path no longer
        // opens.
        box->sent(bob);
        box->sent(cy);
        QVERIFY(box->finished());
        QVERIFY(box->discard());
        QVERIFY(!MailOutbox::open(path));
    }

    void unreadableFileIsNoOutbox()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"entries\": [");
        f.close();
        QVERIFY(!MailOutbox::open(path));
        QVERIFY(!MailOutbox::open(dir.filePath("missing.json")));
    }
};

QTEST_APPLESS_MAIN(TestMailOutbox)
#include "tst_MailOutbox.moc"
