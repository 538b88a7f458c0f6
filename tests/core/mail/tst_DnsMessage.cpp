/*
 * Checks the DNS MX query builder and answer parser, and the reading of a resolver configuration.
 * AnswerBuilder writes response datagrams byte by byte: a 12-byte header, one question for
 * example.com of type 15 and class 1, then answer records. It keeps the header's answer count
 * equal to the records appended. The tests give those bytes, sometimes cut short or corrupted, to
 * parseMxAnswer and check the status and the exchanger list. The query tests compare mxQuery's
 * output bytes and its refusal of bad names.
 */
#include "core/mail/DnsMessage.h"
#include "core/mail/ResolverConfig.h"

#include <QTest>

using tess::DnsMessage;
using tess::DnsMxAnswer;

namespace {

// Builds answer datagrams for the parser: header, the question, records.
struct AnswerBuilder {
    // out is the datagram so far. answers is the count written back into header bytes 6 and 7.
    QByteArray out;
    int answers = 0;

    // Writes each label as a length byte followed by its text, then a zero byte. For example,
    // mail.example.com becomes 4 mail 7 example 3 com 0. SkipEmptyParts drops empty labels.
    static QByteArray name(const QString &n)
    {
        QByteArray b;
        for (const QString &label : n.split(u'.', Qt::SkipEmptyParts)) {
            b.append(char(label.size()));
            b.append(label.toLatin1());
        }
        b.append('\0');
        return b;
    }
    // Two bytes, high byte first, as DNS fields are ordered.
    static QByteArray u16(int v)
    {
        QByteArray b;
        b.append(char(v >> 8));
        b.append(char(v & 0xff));
        return b;
    }
    // A compression pointer has its top two bits set and carries a 14-bit offset into the
    // datagram.
    static QByteArray pointer(int offset) { return u16(0xc000 | offset); }

    // The header has the id, the flags, one question and zero answer, authority and additional
    // records. The question name therefore starts at offset 12, the target of the default owner
    // pointer.
    explicit AnswerBuilder(int flags = 0x8180, quint16 id = DnsMessage::MxQueryId)
    {
        out = u16(id) + u16(flags) + u16(1) + u16(0) + u16(0) + u16(0);
        out += name(QStringLiteral("example.com")) + u16(15) + u16(1);
    }
    // The default owner is a pointer to offset 12, the question's name. Four zero bytes stand for
    // the TTL. The answer count is rewritten after every record, so it always matches what was
    // sent.
    void record(int type, const QByteArray &rdata, const QByteArray &owner = QByteArray("\xc0\x0c", 2))
    {
        out += owner + u16(type) + u16(1) + QByteArray(4, '\0') + u16(int(rdata.size())) + rdata;
        ++answers;
        out[6] = char(answers >> 8);
        out[7] = char(answers & 0xff);
    }
    // MX record data is the two-byte preference followed by the exchanger's name.
    void mx(int preference, const QByteArray &exchange) { record(15, u16(preference) + exchange); }
};

} // namespace

class TestDnsMessage : public QObject
{
    Q_OBJECT

private slots:
    // The length is 12 header bytes, 13 for the encoded example.com and 4 for type and class, 29
    // in all.
    void queryForExampleComIsExact()
    {
        const QByteArray q = DnsMessage::mxQuery(QStringLiteral("example.com"));
        const QByteArray expected = QByteArray::fromHex("11df01000001000000000000"
                                                        "076578616d706c6503636f6d00"
                                                        "000f0001");
        QCOMPARE(q.size(), 29);
        QCOMPARE(q.toHex(), expected.toHex());
    }

    // The rows cover an empty name, an empty label, a label over 63 characters, a blank, a line
    // break, and a name of 308 characters. mxQuery returns an empty array for each.
    void invalidQueryNamesAreRefused_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::newRow("empty") << "";
        QTest::newRow("empty label") << "a..example.com";
        QTest::newRow("label of 64") << QString(64, u'a') + ".com";
        QTest::newRow("blank inside") << "exa mple.com";
        QTest::newRow("line break") << "example.com\r\nx";
        QTest::newRow("too long") << (QString(60, u'a') + ".").repeated(5) + "com";
    }
    void invalidQueryNamesAreRefused()
    {
        QFETCH(QString, domain);
        QVERIFY(DnsMessage::mxQuery(domain).isEmpty());
    }

    // The exchanger list is ordered by preference, and records of equal preference keep their
    // answer order. first10 therefore comes before second10, and 20 comes last.
    void lowestPreferenceWinsAndTiesKeepAnswerOrder()
    {
        AnswerBuilder a;
        a.mx(20, AnswerBuilder::name("mx20.example.com"));
        a.mx(10, AnswerBuilder::name("first10.example.com"));
        a.mx(10, AnswerBuilder::name("second10.example.com"));
        const DnsMxAnswer r = DnsMessage::parseMxAnswer(a.out);
        QCOMPARE(r.status, DnsMxAnswer::Status::Usable);
        QCOMPARE(r.best(), QStringLiteral("first10.example.com"));
        QCOMPARE(r.exchangers.size(), 3);
        QCOMPARE(r.exchangers.at(1).host, QStringLiteral("second10.example.com"));
        QCOMPARE(r.exchangers.at(2).preference, quint16(20));
    }

    // The parser skips a CNAME by its data length. It resolves a pointer in the middle of an MX
    // name, and it accepts an owner written out in full.
    void compressionAndOtherRecordTypes()
    {
        AnswerBuilder a;
        // A CNAME first is skipped by its length, not taken as the end.
        a.record(5, AnswerBuilder::name("alias.example.com"));
        // Exchanger "mail" + pointer to the question's "example.com".
        a.mx(5, QByteArray("\x04mail\xc0\x0c", 7));
        // Owner written out in full instead of a pointer.
        a.record(15, AnswerBuilder::u16(7) + AnswerBuilder::name("full.example.com"), AnswerBuilder::name("example.com"));
        const DnsMxAnswer r = DnsMessage::parseMxAnswer(a.out);
        QCOMPARE(r.exchangers.size(), 2);
        QCOMPARE(r.best(), QStringLiteral("mail.example.com"));
        QCOMPARE(r.exchangers.at(1).host, QStringLiteral("full.example.com"));
    }

    // The target is the record's start plus 2 for the owner pointer, 10 for type, class, TTL and
    // length, and 4 for the MX data. It points just past the record, where the name is appended,
    // so a pointer forward must also be followed.
    void forwardPointerIsFollowed()
    {
        AnswerBuilder a;
        const int recordStart = int(a.out.size());
        // rdata: preference + pointer to a name placed after this record.
        const int target = recordStart + 2 + 10 + 4;
        a.mx(1, AnswerBuilder::pointer(target));
        a.out += AnswerBuilder::name("later.example.com");
        QCOMPARE(DnsMessage::parseMxAnswer(a.out).best(), QStringLiteral("later.example.com"));
    }

    void brokenAnswersAreSafe_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("exchangers");
        const int usable = int(DnsMxAnswer::Status::Usable);
        const int malformed = int(DnsMxAnswer::Status::Malformed);

        AnswerBuilder loop;
        // self is the offset of the pointer itself, just after the preference, so following it
        // would loop forever. The answer is still Usable, but without that exchanger.
        const int self = int(loop.out.size()) + 2 + 10 + 2;
        loop.mx(1, AnswerBuilder::pointer(self));
        QTest::newRow("pointer to itself") << loop.out << usable << 0;

        AnswerBuilder outside;
        // The pointer's offset lies past the end of the datagram, so the record is dropped and not
        // read out of bounds.
        outside.mx(1, QByteArray("\xc7\xff", 2));
        QTest::newRow("pointer past the end") << outside.out << usable << 0;

        AnswerBuilder cut;
        cut.mx(10, AnswerBuilder::name("whole.example.com"));
        cut.mx(20, AnswerBuilder::name("cut.example.com"));
        // Cutting 5 bytes breaks only the second record, and the first one is kept.
        QTest::newRow("last record cut short") << cut.out.left(cut.out.size() - 5) << usable << 1;

        AnswerBuilder lying;
        lying.mx(10, AnswerBuilder::name("only.example.com"));
        // The low byte of the answer count is set to 50 while only one record follows. The parser
        // stops at the end of the data and keeps that one record.
        lying.out[7] = char(50);
        QTest::newRow("more answers announced than sent") << lying.out << usable << 1;

        // Seven bytes are shorter than a header, so nothing can be read.
        QTest::newRow("header cut short") << QByteArray::fromHex("11df8180000100") << malformed << 0;

        AnswerBuilder badLabel;
        // A length byte with its top bits 01 is a reserved label type. The record is dropped, and
        // the answer stays Usable.
        badLabel.mx(1, QByteArray("\x45zz", 3));
        QTest::newRow("reserved label type") << badLabel.out << usable << 0;

        // A name that does not exist is a usable answer with no exchangers, unlike a server
        // failure.
        AnswerBuilder nx(0x8183);
        QTest::newRow("no such name") << nx.out << usable << 0;

        // A truncated response without records gives nothing to use, so it counts as Malformed.
        AnswerBuilder truncatedEmpty(0x8380);
        QTest::newRow("truncated without records") << truncatedEmpty.out << malformed << 0;
    }
    void brokenAnswersAreSafe()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(int, status);
        QFETCH(int, exchangers);
        const DnsMxAnswer r = DnsMessage::parseMxAnswer(datagram);
        QCOMPARE(int(r.status), status);
        QCOMPARE(int(r.exchangers.size()), exchangers);
    }

    void answersNotForUsAreIgnored_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("status");
        // A response with a different id, or a message with the response bit clear, is NotOurs.
        // Server failure and refusal are ServerError.
        QTest::newRow("other id") << 0x8180 << 1234 << int(DnsMxAnswer::Status::NotOurs);
        QTest::newRow("a query, not a response") << 0x0100 << int(DnsMessage::MxQueryId) << int(DnsMxAnswer::Status::NotOurs);
        QTest::newRow("server failure") << 0x8182 << int(DnsMessage::MxQueryId) << int(DnsMxAnswer::Status::ServerError);
        QTest::newRow("refused") << 0x8185 << int(DnsMessage::MxQueryId) << int(DnsMxAnswer::Status::ServerError);
    }
    void answersNotForUsAreIgnored()
    {
        QFETCH(int, flags);
        QFETCH(int, id);
        QFETCH(int, status);
        AnswerBuilder a(flags, quint16(id));
        a.mx(10, AnswerBuilder::name("mx.example.com"));
        QCOMPARE(int(DnsMessage::parseMxAnswer(a.out).status), status);
    }

    // Comments after # are dropped, and runs of blanks are allowed. With both domain and search
    // present, localDomain is the first search entry. baseDomainOf drops the first label, and a
    // single label stays as it is.
    void resolverConfiguration()
    {
        const tess::ResolverConfig c = tess::ResolverConfig::parse(
            QStringLiteral("# comment\nnameserver 10.0.0.1\nnameserver   10.0.0.2 # second\n"
                           "domain old.example\nsearch corp.example.org other.example\noptions ndots:2\n"));
        QCOMPARE(c.servers, QStringList({"10.0.0.1", "10.0.0.2"}));
        QCOMPARE(c.localDomain, QStringLiteral("corp.example.org"));
        QCOMPARE(tess::ResolverConfig::baseDomainOf(c.localDomain), QStringLiteral("example.org"));
        QCOMPARE(tess::ResolverConfig::baseDomainOf(QStringLiteral("lan")), QStringLiteral("lan"));
    }
};

// A main without a GUI, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestDnsMessage)
#include "tst_DnsMessage.moc"
