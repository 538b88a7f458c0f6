/*
 * Tests the wire format of outgoing mail. This covers encoded header words, body lines held to the
 * length limit, uuencode and base64 attachment lines, and the date, boundary and Message-ID
 * values. It also covers MessageWriter's header and part order, HTML mail with embedded pictures,
 * attachment names and address validation. Most tests build a MailMessage and hand it to a
 * MessageWriter with a fixed host and time. They then compare what header(), attachmentStart(),
 * closing() or compose() produce. fixedTime makes every date-derived value predictable.
 */
#include "core/mail/MailAddress.h"
#include "core/mail/MailEncoding.h"
#include "core/mail/MessageBody.h"
#include "core/mail/MessageWriter.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tess;

class TestMessageFormat : public QObject
{
    Q_OBJECT

    static QDateTime fixedTime(int offsetSeconds)
    {
        // The quarter second feeds the boundary and Message-ID values checked below.
        return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250), QTimeZone(offsetSeconds));
    }

private slots:
    void headerWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii subject as is") << "Monthly report" << false << "Monthly report";
        QTest::newRow("ascii name quoted") << "Ann Smith" << true << "\"Ann Smith\"";
        QTest::newRow("quote inside a name escaped") << "Ann \"A\" Smith" << true << "\"Ann \\\"A\\\" Smith\"";
        // Text that fits Latin-1 is encoded in it. Only characters beyond Latin-1 switch the word
        // to UTF-8.
        QTest::newRow("latin-1 stays latin-1") << "Grüße" << false << "=?ISO-8859-1?B?R3L832U=?=";
        QTest::newRow("beyond latin-1 goes utf-8") << "Привет" << false << "=?UTF-8?B?0J/RgNC40LLQtdGC?=";
        // CR LF inside a value becomes two blanks, so it cannot begin a header line of its own.
        QTest::newRow("line breaks cannot start a header") << "Hi\r\nBcc: x@evil.example" << false << "Hi  Bcc: x@evil.example";
        QTest::newRow("tab becomes blank") << "a\tb" << true << "\"a b\"";
    }
    void headerWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, quoted);
        QFETCH(QString, expected);
        QCOMPARE(MailEncoding::headerWord(text, quoted), expected);
    }

    void longEncodedSubjectIsSplitIntoWords()
    {
        // Each encoded word holds 42 bytes. Their 56 base64 characters, plus the 15-character
        // "=?ISO-8859-1?B?" prefix and the closing "?=", make 73, within 75. So 100 bytes need 42,
        // 42 and 16.
        const QString latin = QString(100, QChar(0xe9));
        const QStringList latinWords = MailEncoding::headerWord(latin, false).split(QStringLiteral("\r\n\t"));
        QCOMPARE(latinWords.size(), 3); // 42 + 42 + 16 characters
        // mid(15, size - 17) strips the prefix and the closing "?=", leaving the base64 text.
        QCOMPARE(QByteArray::fromBase64(latinWords.first().mid(15, latinWords.first().size() - 17).toLatin1()).size(), 42);

        // Emoji are surrogate pairs: never cut in half, words stay within 75.
        const QString wide = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30);
        QString joined;
        for (const QString &w : MailEncoding::headerWord(wide, false).split(QStringLiteral("\r\n\t"))) {
            QVERIFY(w.startsWith(QLatin1String("=?UTF-8?B?")));
            QVERIFY2(w.size() <= 75, qPrintable(w));
            // mid(10, size - 12) strips "=?UTF-8?B?" and "?=" before decoding. Rejoining all the
            // words must give the text back unchanged.
            joined += QString::fromUtf8(QByteArray::fromBase64(w.mid(10, w.size() - 12).toLatin1()));
        }
        QCOMPARE(joined, wide);
    }

    void bodyPreparation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lineLengths");
        // A line may hold at most 998 characters before CR LF, so 2000 unbroken characters split
        // into 998, 998 and 4.
        QTest::newRow("2000 without blanks") << QString(2000, u'x') << QList<int>{998, 998, 4};
        const QString words = QString(990, u'a') + u' ' + QString(20, u'b');
        // The blank stays at the end of the first line, making it 991 characters.
        QTest::newRow("broken after the last blank") << words << QList<int>{991, 20};
        // CR, LF and CR LF alike end a line, and each is written as CR LF.
        QTest::newRow("LF becomes CR LF") << "one\ntwo\r\nthree\rfour" << QList<int>{3, 3, 5, 4};
        // 600 two-byte characters are 1200 octets in UTF-8.
        QTest::newRow("utf-8 counted in octets") << QString(600, QChar(0x0416)) << QList<int>{499, 101};
    }
    void bodyPreparation()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lineLengths);
        const QString prepared = MessageBody::prepare(text);
        QList<int> lengths;
        for (const QString &line : prepared.split(QStringLiteral("\r\n")))
            lengths.append(int(line.size()));
        QCOMPARE(lengths, lineLengths);
        // The pattern finds any CR not followed by LF, or any LF not preceded by CR. None may
        // remain.
        QVERIFY(!prepared.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    }

    void uuencodeIsStandard()
    {
        // In uuencode the first character of a line encodes its byte count, so "#" marks three
        // bytes and "!" marks one.
        QCOMPARE(MailEncoding::uuencodeLines("Cat"), QByteArray("#0V%T\r\n"));
        // A short last group is padded to four characters.
        QCOMPARE(MailEncoding::uuencodeLines("A"), QByteArray("!00``\r\n"));
        // 59 bytes make a full 45-byte line first. That line is 60 characters plus its count
        // character and CR, followed by a 14-byte line.
        const QByteArray lines = MailEncoding::uuencodeLines(QByteArray(45 + 14, '\x01'));
        const QList<QByteArray> split = lines.split('\n');
        QCOMPARE(split.at(0).size(), 1 + 60 + 1);
        QCOMPARE(split.at(1).at(0), '.'); // 14 bytes: a line that needs its dot doubled
    }

    void base64LinesJoinAcrossBlocks()
    {
        QByteArray data(30000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        // The pieces join to the whole only if each Base64Block boundary falls at the end of a
        // full 57-byte line of 76 characters.
        const QByteArray whole = MailEncoding::base64Lines(data);
        const QByteArray blocks = MailEncoding::base64Lines(data.left(MessageWriter::Base64Block))
            + MailEncoding::base64Lines(data.mid(MessageWriter::Base64Block, MessageWriter::Base64Block))
            + MailEncoding::base64Lines(data.mid(2 * MessageWriter::Base64Block));
        QCOMPARE(blocks, whole);
        for (const QByteArray &line : whole.split('\n').mid(0, 10))
            QCOMPARE(line.size(), 77); // 76 + CR
    }

    void dateBoundaryAndMessageId()
    {
        // The offset is written as a sign and four digits, so +3600 seconds gives +0100 and -19800
        // gives -0530.
        QCOMPARE(MessageWriter::dateValue(fixedTime(3600)), QStringLiteral("Tue, 5 Mar 2024 14:07:09 +0100"));
        QCOMPARE(MessageWriter::dateValue(fixedTime(-(5 * 3600 + 30 * 60))), QStringLiteral("Tue, 5 Mar 2024 14:07:09 -0530"));
        // Day 45356 since 30 Dec 1899; 14:07:09.250 is 0.5883015046 of a day.
        QCOMPARE(MessageWriter::boundaryFor(fixedTime(0)), QStringLiteral("----_=_NextPart_000_0000B12C.0381AD46"));
        // The Message-ID starts with the UTC time to the millisecond, 20240305140709250. A dot and
        // 20 characters follow, then the host.
        const QString id = MessageWriter::messageId(fixedTime(0).toUTC(), QStringLiteral("mail.example.org"));
        QVERIFY2(QRegularExpression(QStringLiteral("^<20240305140709250\\.[A-Za-z0-8]{20}@mail\\.example\\.org>$")).match(id).hasMatch(), qPrintable(id));
        // Line breaks in the host name are dropped, so "a\r\nb" ends as "@ab>".
        QVERIFY(MessageWriter::messageId(fixedTime(0), QStringLiteral("a\r\nb")).endsWith(QLatin1String("@ab>")));
    }

    void mimeHeaderBlockOrder()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("report.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
        f.close();
        MailMessage m;
        m.from = "me@example.org";
        m.fromDisplayName = "Me";
        m.to = {"a@example.org", "b@example.org"};
        m.toNames = {"Ann"};
        m.cc = {"c@example.org"};
        m.bcc = {"hidden@example.org"};
        m.replyTo = "reply@example.org";
        m.subject = "Hello";
        m.body = MessageBody::prepare("Text é");
        m.priority = 1;
        m.receipt = true;
        m.attachments = {{f.fileName(), "report.pdf", false}};
        const MessageWriter w(m, "host.example.org", fixedTime(0));
        QByteArray all;
        // compose writes the whole message into all. The Message-ID line comes first, followed by
        // the headers compared below.
        QVERIFY(w.compose(all));
        const QString b = w.boundary();
        // The second recipient has no entry in toNames, so its address serves as its display name.
        // Bcc never appears. Priority 1 adds the High headers, and receipt adds
        // Disposition-Notification-To.
        const QString expectedHead = QStringLiteral(
            "From: \"Me\" <me@example.org>\r\n"
            "To: \"Ann\" <a@example.org>, \r\n\t\"b@example.org\" <b@example.org>\r\n"
            "Cc: \"c@example.org\" <c@example.org>\r\n"
            "Subject: Hello\r\n"
            "Reply-to: <reply@example.org>\r\n"
            "Date: Tue, 5 Mar 2024 14:07:09 +0000\r\n"
            "MIME-Version: 1.0\r\n"
            "X-Priority: 1\r\n"
            "X-MSMail-Priority: High\r\n"
            "Disposition-Notification-To: \"Me\" <me@example.org>\r\n"
            "Content-Type: multipart/mixed;\r\n\tboundary=\"%1\"\r\n"
            "\r\n"
            "This is a multi-part message in MIME format.\r\n"
            "\r\n"
            "--%1\r\n"
            "Content-Type: text/plain;\r\n\tcharset=\"iso-8859-1\"\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "\r\n").arg(b);
        const QString text = QString::fromLatin1(all);
        QVERIFY(text.startsWith(QLatin1String("Message-ID: <")));
        QCOMPARE(text.mid(text.indexOf(QLatin1String("\r\n")) + 2, expectedHead.size()), expectedHead);
        QVERIFY(!text.contains(QLatin1String("hidden")));
        // The body part is followed by the attachment part, whose base64 text is the four bytes
        // %PDF written above.
        QVERIFY(all.contains("Text \xe9\r\n\r\n--" + b.toLatin1() + "\r\nContent-Type: application/pdf;\r\n\tname=\"report.pdf\"\r\n"
                             "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n\tfilename=\"report.pdf\"\r\n\r\nJVBERg==\r\n\r\n"));
        QVERIFY(all.endsWith("--" + b.toLatin1() + "--\r\n"));
    }

    void longPlainSubjectIsFoldedLosslessly()
    {
        MailMessage m;
        m.from = "me@example.org";
        m.to = {"a@example.org"};
        // 300 words make 1499 characters, too long for one line.
        m.subject = QStringLiteral("word ").repeated(300).trimmed();
        const QByteArray header = MessageWriter(m, "h", fixedTime(0)).header();
        for (const QByteArray &l : header.split('\n'))
            QVERIFY(l.size() <= 999);
        const qsizetype start = header.indexOf("Subject: ") + 9;
        QByteArray value = header.mid(start, header.indexOf("\r\nDate:") - start);
        // Removing only the CR LF pairs restores the subject, so folding inserts nothing but CR LF
        // and keeps every blank.
        QCOMPARE(QString::fromLatin1(value.replace("\r\n", "")), m.subject);
    }

    void embeddedPictureMakesRelatedMessage()
    {
        QList<MailAttachment> attachments = {{"/tmp/pics/logo.png", "logo.png", false}, {"/tmp/x.txt", "x.txt", false}};
        QString html = QStringLiteral("<p>logo.png</p><img src=\"C:\\Pics\\logo.png\" alt=x><a href=file:///d/logo.png>l</a>");
        // Only attribute values naming logo.png, whether a Windows path or a file URL, become cid:
        // references. The same name as plain text in the paragraph is left alone, and the
        // unreferenced second attachment stays unembedded.
        QVERIFY(MessageBody::markEmbeddedFiles(html, attachments));
        QCOMPARE(html, QStringLiteral("<p>logo.png</p><img src=\"cid:logo.png\" alt=x><a href=cid:logo.png>l</a>"));
        QVERIFY(attachments.at(0).embedded);
        QVERIFY(!attachments.at(1).embedded);

        MailMessage m;
        m.from = "me@example.org";
        m.to = {"a@example.org"};
        m.asHtml = true;
        // normalizeContentBase adds the http scheme, turns backslashes into slashes and appends a
        // final slash.
        m.contentBase = MessageBody::normalizeContentBase("www.example.org\\site");
        m.body = html;
        m.attachments = attachments;
        const MessageWriter w(m, "h", fixedTime(0));
        // An embedded picture makes the message multipart/related, with the HTML in a text/html
        // part.
        QVERIFY(w.header().contains("Content-Type: multipart/related;"));
        QVERIFY(w.header().contains("Content-Type: text/html;"));
        QVERIFY(w.header().contains("Content-Base: \"http://www.example.org/site/\"\r\n"));
        // Only the embedded attachment gets a Content-ID, matching the cid: name in the HTML.
        QVERIFY(w.attachmentStart(0).contains("Content-ID: <logo.png>\r\n"));
        QVERIFY(!w.attachmentStart(1).contains("Content-ID"));
    }

    void attachmentNamesAreEncodedAndSafe()
    {
        MailMessage m;
        m.from = "me@example.org";
        m.to = {"a@example.org"};
        m.attachments = {{"/x", QStringLiteral("Übersicht €.pdf"), false}, {"/y", QStringLiteral("a\"b\r\nX-Evil: 1.txt"), false}};
        const MessageWriter w(m, "h", fixedTime(0));
        const QByteArray first = w.attachmentStart(0);
        QVERIFY(first.contains("\tname=\"=?UTF-8?B?"));
        // A non-ASCII file name is sent twice: as an encoded word in name, and as percent-encoded
        // UTF-8 in filename*.
        QVERIFY(first.contains("\tfilename*=UTF-8''%C3%9Cbersicht%20%E2%82%AC.pdf\r\n"));
        const QByteArray second = w.attachmentStart(1);
        // The quote is escaped and CR LF becomes two blanks, so the name cannot start a header
        // line of its own.
        QVERIFY(second.contains("\tname=\"a\\\"b  X-Evil: 1.txt\"\r\n"));
        QVERIFY(!second.contains("\r\nX-Evil"));
    }

    void uuencodedMessageHasNoMimeHeaders()
    {
        MailMessage m;
        m.from = "me@example.org";
        m.to = {"a@example.org"};
        // encodeType 1 sends attachments uuencoded rather than as MIME parts, so the header has no
        // MIME-Version or Content-Type.
        m.encodeType = 1;
        m.attachments = {{"/x", "a.bin", false}};
        const MessageWriter w(m, "h", fixedTime(0));
        QVERIFY(!w.header().contains("MIME-Version"));
        QVERIFY(!w.header().contains("Content-Type"));
        // Each attachment opens with a begin line carrying mode 600 and the name. It closes with
        // an empty "`" line and end, and nothing follows the last one.
        QCOMPARE(w.attachmentStart(0), QByteArray("begin 600 a.bin\r\n"));
        QCOMPARE(w.attachmentEnd(0), QByteArray("`\r\nend\r\n"));
        QVERIFY(w.closing().isEmpty());
    }

    void addressValidation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ann@example.com" << true;
        QTest::newRow("country domain") << "ann@mail.example.co.uk" << true;
        QTest::newRow("newer top-level domain") << "ann@example.digital" << true;
        QTest::newRow("idn top-level domain") << "ann@example.xn--p1ai" << true;
        // A dotted IPv4 domain is refused at 240 in its first part and at 256 in a later part.
        QTest::newRow("dotted address") << "ann@192.168.1.20" << true;
        QTest::newRow("address above 239") << "ann@240.1.1.1" << false;
        QTest::newRow("part above 255") << "ann@10.1.256.1" << false;
        QTest::newRow("no dot") << "ann@localhost" << false;
        QTest::newRow("two at signs") << "ann@x@example.com" << false;
        QTest::newRow("no local part") << "@example.com" << false;
        // A top-level domain made only of digits is refused, yet an xn-- label passes.
        QTest::newRow("numeric top-level") << "ann@example.123" << false;
        QTest::newRow("empty label") << "ann@example..com" << false;
        QTest::newRow("blank inside") << "an n@example.com" << false;
    }
    void addressValidation()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(MailAddress::isValidEmailAddress(address), valid);
    }
};

QTEST_GUILESS_MAIN(TestMessageFormat)
#include "tst_MessageFormat.moc"
