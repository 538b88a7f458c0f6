// Order e-mails: text routines, delimiter choice, line parsing, mapping,
// sender option files.
#include "core/import/OrderFields.h"
#include "core/import/OrderParser.h"
#include "core/import/OrderText.h"
#include "core/import/SenderOptions.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class OrderParsingTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a text with the number expected from numberAfterText; with no digit the
    // result is 0.
    void numberAfterText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("currency code and three digits") << "USD 125" << 125.0;
        QTest::newRow("decimals") << "EUR 12.50" << 12.5;
        // Only the first number counts, so the words after "7.25" are ignored.
        QTest::newRow("text after") << "GBP 7.25 incl. VAT" << 7.25;
        QTest::newRow("no digit") << "free" << 0.0;
        QTest::newRow("number first") << "42" << 42.0;
        // A dot with no digits after it does not spoil the number: "USD 10." still reads as 10.
        QTest::newRow("trailing dot") << "USD 10." << 10.0;
    }
    void numberAfterText()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(OrderText::numberAfterText(text), number);
    }

    void words()
    {
        // Both word routines ignore leading and trailing blanks, and afterFirstWord gives a null
        // QString when there is only one word.
        QCOMPARE(OrderText::firstWord(QStringLiteral("  3 Blue mugs ")), QStringLiteral("3"));
        QCOMPARE(OrderText::afterFirstWord(QStringLiteral("  3 Blue mugs ")), QStringLiteral("Blue mugs"));
        QCOMPARE(OrderText::firstWord(QStringLiteral("alone")), QStringLiteral("alone"));
        QCOMPARE(OrderText::afterFirstWord(QStringLiteral("alone")), QString());
        QCOMPARE(OrderText::cleanedValue(QStringLiteral("=20")), QString());
        // The tab and the trailing control character are dropped rather than turned into spaces,
        // so the two letters end up joined.
        QCOMPARE(OrderText::cleanedValue(QStringLiteral("a\tb\x1e")), QStringLiteral("ab"));
    }

    // The alternative delimiter wins only when it is found at index 4 or later: in "Name:: Ann"
    // the "::" starts at index 4 and is taken, while in "N:: Ann" it starts at index 1 and the
    // plain ":" is kept.
    void delimiterChoice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("alternative");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("longer one after the fourth character") << "Name:: Ann" << ":" << "::" << "::";
        QTest::newRow("longer one too early") << "N:: Ann" << ":" << "::" << ":";
        QTest::newRow("longer one absent") << "Name: Ann" << ":" << "::" << ":";
        QTest::newRow("no alternative") << "Name = Ann" << "=" << "" << "=";
        // When the order's own delimiter is the longer one, it stays chosen even though the
        // alternative "=" also occurs.
        QTest::newRow("order delimiter longer") << "Name => Ann" << "=>" << "=" << "=>";
    }
    void delimiterChoice()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QString, alternative);
        QFETCH(QString, chosen);
        QCOMPARE(OrderParser::chooseDelimiter(text, delimiter, alternative), chosen);
    }

    // With multi-line values off, a line with no delimiter is dropped and each line splits at its
    // first delimiter only. Key and value are trimmed, and CRLF and LF endings both work.
    void plainLines()
    {
        const OrderPairs pairs = OrderParser::parseLines(
            QStringLiteral("Order: 17\r\nno delimiter here\r\nName : Ann Lee \r\nNote: a: b\n"), QStringLiteral(":"), false);
        QCOMPARE(pairs.size(), 3);
        QCOMPARE(pairs[0], qMakePair(QStringLiteral("Order"), QStringLiteral("17")));
        QCOMPARE(pairs[1], qMakePair(QStringLiteral("Name"), QStringLiteral("Ann Lee")));
        QCOMPARE(pairs[2], qMakePair(QStringLiteral("Note"), QStringLiteral("a: b")));
    }

    // With multi-line values on, lines without a delimiter are appended to the previous value,
    // joined by " ~ ".
    void multiLineValues()
    {
        const QString text = QStringLiteral("Ship to:\n12 Main St\nSpringfield, IL 62701\nUSA\nOrder details:\n"
                                            "(2)-Blue mug: USD 125\nTotal: 250\n");
        const OrderPairs pairs = OrderParser::parseLines(text, QStringLiteral(":"), true);
        QCOMPARE(pairs[0].second, QStringLiteral("12 Main St ~ Springfield, IL 62701 ~ USA"));
        QCOMPARE(pairs[1].first, QStringLiteral("Order details"));
        // The item line is the start of the "Order details" value and, as asserted next, also a
        // pair of its own.
        QVERIFY(pairs[1].second.startsWith(QStringLiteral("(2)-Blue mug: USD 125")));
        QCOMPARE(pairs[2].first, QStringLiteral("(2)-Blue mug"));
    }

    void mapping()
    {
        // The pairs hold the raw values; the codes in the mapping below choose which OrderData
        // field each key fills, as the checks show.
        const OrderPairs pairs{{QStringLiteral("Customer"), QStringLiteral("ann marie lee")},
                               {QStringLiteral("Buyer"), QStringLiteral("lee ann")},
                               {QStringLiteral("Price"), QStringLiteral("USD 125")},
                               {QStringLiteral("Qty"), QStringLiteral("4")},
                               {QStringLiteral("Sum"), QStringLiteral("500")},
                               {QStringLiteral("Address"), QStringLiteral("12 Main St ~ Springfield, IL 62701 ~ USA")},
                               {QStringLiteral("Item"), QStringLiteral("(3)-Blue mug: EUR 9.50")},
                               {QStringLiteral("Date"), QStringLiteral("2026-03-04")}};
        const QVector<OrderMapping> map{{QStringLiteral("Customer"), {}, 73}, {QStringLiteral("Buyer"), {}, 84},
                                        {QStringLiteral("Price"), {}, 28},    {QStringLiteral("Qty"), {}, 20},
                                        {QStringLiteral("Sum"), {}, 22},      {QStringLiteral("Address"), {}, 30},
                                        {QStringLiteral("Date"), {}, 3}};
        const OrderData d = OrderParser::apply(pairs, map);
        QCOMPARE(d.from.first, QStringLiteral("Ann"));
        QCOMPARE(d.from.middle, QStringLiteral("marie"));
        QCOMPARE(d.from.last, QStringLiteral("Lee"));
        // The Buyer value is written last name first, yet it yields the same first and last name
        // as the Customer value.
        QCOMPARE(d.to.last, QStringLiteral("Lee"));
        QCOMPARE(d.to.first, QStringLiteral("Ann"));
        // "USD 125" becomes 125 from the number after the currency text; the mapped Sum of 500
        // does not change a price that is given.
        QCOMPARE(d.price, 125.0);
        QCOMPARE(d.quantity, 4.0);
        // The address value is split at " ~ ", and "Springfield, IL 62701" is taken apart into
        // city, state and zip.
        QCOMPARE(d.address1, QStringLiteral("12 Main St"));
        QCOMPARE(d.city, QStringLiteral("Springfield"));
        QCOMPARE(d.state, QStringLiteral("IL"));
        QCOMPARE(d.zip, QStringLiteral("62701"));
        QCOMPARE(d.country, QStringLiteral("USA"));
        QCOMPARE(d.dateCreate->date(), QDate(2026, 3, 4));
        // No mapping carries the document name's code here, so documentName stays unset rather
        // than holding an empty string.
        QVERIFY(!d.documentName.has_value());

        // The single item value "(3)-Blue mug: EUR 9.50" fills three fields: the number in
        // parentheses is the quantity, the text before the colon is the product and the number
        // after it is the price.
        const OrderData item = OrderParser::apply(pairs, {{QStringLiteral("Item"), {}, 31}});
        QCOMPARE(item.quantity, 3.0);
        QCOMPARE(item.productName, QStringLiteral("Blue mug"));
        QCOMPARE(item.price, 9.5);
    }

    // With no price mapped, the unit price comes from the total divided by the quantity: 50 / 4 =
    // 12.5.
    void unitPriceFromTotal()
    {
        const OrderData d = OrderParser::apply({{QStringLiteral("Qty"), QStringLiteral("4")},
                                                {QStringLiteral("Total"), QStringLiteral("50")}},
                                               {{QStringLiteral("Qty"), {}, 20}, {QStringLiteral("Total"), {}, 22}});
        QCOMPARE(d.price, 12.5);
    }

    // Keys match case-sensitively, so the "name" pair is ignored, and of the two "Name" pairs the
    // later one is kept.
    void laterValuesOverwrite()
    {
        const OrderData d = OrderParser::apply({{QStringLiteral("Name"), QStringLiteral("first")},
                                                {QStringLiteral("Name"), QStringLiteral("second")},
                                                {QStringLiteral("name"), QStringLiteral("other case")}},
                                               {{QStringLiteral("Name"), {}, 1}});
        QCOMPARE(*d.documentName, QStringLiteral("second"));
    }

    void optionFiles()
    {
        // A sender address becomes a file name with '@' and '/' turned into '_'; the path example
        // ends with no '/' left in it.
        QCOMPARE(SenderOptions::fileName(QStringLiteral("orders@shop.example")), QStringLiteral("orders_shop.example"));
        QCOMPARE(SenderOptions::fileName(QStringLiteral("../../etc/passwd")), QStringLiteral("_.._etc_passwd"));
        QCOMPARE(SenderOptions::fileName(QStringLiteral("a/b@c")), QStringLiteral("a_b_c"));

        QTemporaryDir dir;
        SenderOptions o;
        o.subjectFilter = QStringLiteral("Order");
        o.delimiter = QStringLiteral(":");
        o.orderGroup = 3;
        o.materialGroup = 4;
        // Of these three entries only the first survives the round trip: the one with a blank key
        // and the one with code 0 are left out.
        o.mapping = {{QStringLiteral("Price"), OrderFields::captionOf(28), 28},
                     {QStringLiteral(" "), QStringLiteral("blank key"), 1},
                     {QStringLiteral("Qty"), QStringLiteral("no code"), 0}};
        const QString path = dir.filePath(QStringLiteral("opts"));
        QVERIFY(o.save(path));
        const SenderOptions back = SenderOptions::load(path);
        QCOMPARE(back.subjectFilter, o.subjectFilter);
        QCOMPARE(back.delimiter, o.delimiter);
        QCOMPARE(back.alternativeDelimiter, QString());
        QCOMPARE(back.orderGroup, 3);
        QCOMPARE(back.materialGroup, 4);
        QCOMPARE(back.mapping.size(), 1);
        // The caption read back is the one OrderFields::captionOf gives for code 28.
        QCOMPARE(back.mapping[0].caption, QStringLiteral("Currency+Price"));
        // Loading a file that does not exist gives default options with an empty delimiter rather
        // than failing.
        QCOMPARE(SenderOptions::load(dir.filePath(QStringLiteral("missing"))).delimiter, QString());

        const QString list = dir.filePath(QStringLiteral("listemail.dat"));
        // On save the sender list drops empty entries and trims blanks. contains compares whole
        // addresses case-insensitively, so a longer address that holds a listed one does not
        // match.
        QVERIFY(SenderList::save(list, {QStringLiteral("a@x.org"), QString(), QStringLiteral(" B@y.org ")}));
        const QStringList senders = SenderList::load(list);
        QCOMPARE(senders, (QStringList{QStringLiteral("a@x.org"), QStringLiteral("B@y.org")}));
        QVERIFY(SenderList::contains(senders, QStringLiteral("b@Y.org")));
        QVERIFY(!SenderList::contains(senders, QStringLiteral("xb@y.org")));
    }
};

QTEST_GUILESS_MAIN(OrderParsingTest)
#include "tst_OrderParsing.moc"
