/*
 * Tests the rowset XML form of a Recordset: written recordsets read back with their fields, types,
 * values and row states. The fast writer and reader must give exactly what the general
 * QXmlStreamWriter and QXmlStreamReader paths give, bytes for writing and values for reading.
 * Malformed or hostile input must be refused with a description and leave the target closed.
 * Helpers fill recordsets with sample rows and render a recordset as text, so that two reads
 * compare as strings. Two more slots check how HttpWebBackend encodes a query into a page URL and
 * that PutDataAnswer survives its own XML.
 */
#include "core/data/Recordset.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/web/RowsetXml.h"

#include <QTest>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace tess;

namespace {

// A recordset as the server would answer getdata: a key, text, date,
// double and small integer, with base-table information.
void fillSample(Recordset &rs)
{
    std::vector<Recordset::Row> rows;
    auto row = [](QVector<QVariant> v) {
        Recordset::Row r;
        r.values = std::move(v);
        return r;
    };
    // Row 1 has a value in every column; 29 February 2024 checks a leap-day date.
    rows.push_back(row({1, QStringLiteral("Ann"), QDateTime(QDate(2024, 2, 29), QTime(9, 30)), 1.5, 0}));
    // Row 2 has nulls in the date and double columns and a text with a quote, ampersand, angle
    // brackets, a line feed and a tab.
    rows.push_back(row({2, QStringLiteral("O'Neil & <Sons>\n\tline"), QVariant(), QVariant(), 1}));
    QVector<FieldInfo> fields(5);
    // The two trailing flags are the ones roundTripKeepsFieldsTypesAndValues reads back as isKey
    // and isAutoIncrement.
    fields[0] = {QStringLiteral("PKey"), FieldType::Integer, QStringLiteral("person"), QStringLiteral("PKey"), true, true};
    fields[1] = {QStringLiteral("Last Name"), FieldType::Text, QStringLiteral("person"), QStringLiteral("LastName")};
    fields[2] = {QStringLiteral("Birthday"), FieldType::Date, QStringLiteral("person"), QStringLiteral("Birthday")};
    fields[3] = {QStringLiteral("HourlyRate"), FieldType::Double, QStringLiteral("person"), QStringLiteral("HourlyRate")};
    // Status carries only a name and a type, with no base table or column.
    fields[4] = {QStringLiteral("Status"), FieldType::SmallInt};
    rs.load(fields, std::move(rows));
}


// The general reader alone (the nested form never takes the fast path).
DataStatus readGeneral(const QByteArray &xml, Recordset &rs)
{
    // Reading the first start element leaves the reader on the root, where RowsetXml::read(reader,
    // rs) starts; input with no element fails with number 0.
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement())
        return DataStatus::failure(0, QStringLiteral("no element"));
    return RowsetXml::read(r, rs);
}

// Renders field names and types, then for each row its state, each value with its type name, a
// bar, and the original values. Two recordsets that read alike give the same string, and an int
// read back as a string shows as a difference.
QString describe(const Recordset &rs)
{
    QStringList out;
    for (int c = 0; c < rs.fieldCount(); ++c)
        out << rs.field(c).name + QLatin1Char(':') + QString::number(rs.field(c).type);
    for (const Recordset::Row &r : rs.rows()) {
        QStringList cells{QString::number(int(r.state))};
        for (const QVariant &v : r.values)
            cells << (v.isNull() ? QStringLiteral("<null>") : QString::fromLatin1(v.typeName()) + QLatin1Char('=') + v.toString());
        cells << QStringLiteral("|");
        for (const QVariant &v : r.original)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('\n'));
}

// Every type, nulls, and texts that need escaping.
void fillEveryKind(Recordset &rs)
{
    // "Two words" contains a space, so it cannot be used as an XML name as it stands.
    QVector<FieldInfo> fields = {
        {QStringLiteral("PKey"), FieldType::Integer, QStringLiteral("t"), QStringLiteral("PKey"), true, true},
        {QStringLiteral("Name"), FieldType::Text},   {QStringLiteral("Notes"), FieldType::Memo},
        {QStringLiteral("When"), FieldType::Date},   {QStringLiteral("Rate"), FieldType::Double},
        {QStringLiteral("Small"), FieldType::SmallInt}, {QStringLiteral("Done"), FieldType::Boolean},
        {QStringLiteral("Two words"), FieldType::Text},
    };
    // Row 1 needs escaping, has CR LF and a tab in a memo, and 0.1, which has no exact binary
    // form. Row 2 has non-ASCII text including a character outside the BMP, a bell character, a
    // year 999 date and 1e300. Row 3 has a negative key, nulls, and a text with leading and
    // trailing spaces.
    const QVector<QVector<QVariant>> values = {
        {1, QStringLiteral("O'Neil & <Sons> \"quoted\""), QStringLiteral("line\r\nnext\ttab"),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), 0.1, -3, true, QStringLiteral("x")},
        {2, QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9 \u6f22\u5b57 \U0001F600"), QStringLiteral("bell\x07!"),
         QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)), 1e300, 0, false, QVariant()},
        {-7, QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("  spaced  ")},
    };
    std::vector<Recordset::Row> rows;
    for (const auto &v : values) {
        Recordset::Row r;
        r.values = v;
        rows.push_back(r);
    }
    rs.load(fields, std::move(rows));
}

} // namespace

class TestRowsetXml : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsFieldsTypesAndValues()
    {
        Recordset rs;
        fillSample(rs);
        Recordset back;
        QVERIFY(RowsetXml::read(RowsetXml::write(rs), back));
        QCOMPARE(back.fieldCount(), 5);
        QCOMPARE(back.field(1).name, QStringLiteral("Last Name"));
        QCOMPARE(back.field(1).baseColumn, QStringLiteral("LastName"));
        QVERIFY(back.field(0).isKey && back.field(0).isAutoIncrement);
        const QList<int> types{FieldType::Integer, FieldType::Text, FieldType::Date, FieldType::Double, FieldType::SmallInt};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(back.field(c).type, types[c]);
        QCOMPARE(back.recordCount(), 2);
        back.moveFirst();
        // Looking up "birthday" finds the field named Birthday, so name lookup ignores case here.
        QCOMPARE(back.value("birthday").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(9, 30)));
        back.moveNext();
        QCOMPARE(back.value("Last Name").toString(), QStringLiteral("O'Neil & <Sons>\n\tline"));
        // The nulls of row 2 come back as null, not as an empty text or zero.
        QVERIFY(back.value("Birthday").isNull());
        QVERIFY(back.value("HourlyRate").isNull());
    }

    void pendingRowsTravelWithTheirStates()
    {
        Recordset rs;
        fillSample(rs);
        rs.moveFirst();
        rs.setValue("Last Name", "Anne");
        rs.setValue("HourlyRate", QVariant()); // set to NULL: needs the marker
        rs.moveNext();
        // Row 2 is deleted and addNew appends a third row, so each pending state appears once.
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue("Last Name", "New");

        // PendingOnly writes only the changed rows: here one modified, one deleted and one new,
        // which is why back holds 3 rows.
        const QByteArray xml = RowsetXml::write(rs, RowsetXml::Rows::PendingOnly);
        QVERIFY(xml.contains("tess:null=\"HourlyRate\""));
        Recordset back;
        QVERIFY(RowsetXml::read(xml, back));
        QCOMPARE(int(back.rows().size()), 3);
        int modified = 0, deleted = 0, added = 0;
        for (const Recordset::Row &r : back.rows()) {
            // A modified row carries both the current values and the originals read back from the
            // XML.
            if (r.state == RowState::Modified) {
                ++modified;
                QCOMPARE(r.original.value(1).toString(), QStringLiteral("Ann"));
                QCOMPARE(r.values.value(1).toString(), QStringLiteral("Anne"));
                QVERIFY(r.values.value(3).isNull());
                QCOMPARE(r.original.value(3).toDouble(), 1.5);
                QCOMPARE(r.values.value(0).toInt(), 1); // unchanged key comes from the original
            } else if (r.state == RowState::Deleted) {
                ++deleted;
                // The deleted row is identified by its key, 2.
                QCOMPARE(r.values.value(0).toInt(), 2);
            } else if (r.state == RowState::New) {
                ++added;
                QCOMPARE(r.values.value(1).toString(), QStringLiteral("New"));
            }
        }
        QCOMPARE(modified, 1);
        QCOMPARE(deleted, 1);
        QCOMPARE(added, 1);
    }

    void fieldNamesThatClashStillRoundTrip()
    {
        // Two columns of one name (a join), a name that is no XML name, and
        // a field whose own name is what the writer would make up for it.
        Recordset rs;
        QVector<FieldInfo> fields(4);
        fields[0] = {QStringLiteral("Name"), FieldType::Text};
        fields[1] = {QStringLiteral("Full Name"), FieldType::Text};
        fields[2] = {QStringLiteral("Name"), FieldType::Text};
        fields[3] = {QStringLiteral("c1"), FieldType::Integer};
        std::vector<Recordset::Row> rows(1);
        rows[0].values = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), 4};
        Recordset withControl;
        // withControl is a separate one-column recordset, built with appendField, openInMemory and
        // addNew, used only to send a control character through a value.
        withControl.appendField("Note", FieldType::Text);
        withControl.openInMemory();
        withControl.addNew();
        withControl.setValue("Note", QStringLiteral("bell\x07 and line\nbreak"));
        Recordset controlBack;
        QVERIFY(RowsetXml::read(RowsetXml::write(withControl), controlBack));
        controlBack.moveFirst();
        // The bell, which XML 1.0 cannot carry, comes back as U+FFFD, while the line feed
        // survives.
        QCOMPARE(controlBack.value("Note").toString(), QStringLiteral("bell\uFFFD and line\nbreak"));
        rs.load(fields, std::move(rows));
        Recordset back;
        const DataStatus s = RowsetXml::read(RowsetXml::write(rs), back);
        QVERIFY2(s, qPrintable(s.description));
        QCOMPARE(back.fieldCount(), 4);
        back.moveFirst();
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(back.field(c).name, fields[c].name);
            // Positional access is used because by name the two "Name" columns would be ambiguous.
            QCOMPARE(back.value(c), rs.rows()[0].values[c]);
        }
    }


    void answersWrittenAndReadFastAreWhatTheGeneralPathsGive()
    {
        Recordset rs;
        fillEveryKind(rs);
        // Pending rows (update with a field set to nothing, insert, delete).
        Recordset changed;
        fillEveryKind(changed);
        changed.moveFirst();
        changed.setValue("Name", QStringLiteral("Renamed <&>"));
        changed.setValue("Rate", QVariant());
        changed.setValue("Two words", QVariant());
        changed.moveNext();
        changed.deleteCurrent();
        changed.addNew();
        changed.setValue("Notes", QStringLiteral("new\nrow"));
        Recordset untouched;
        fillEveryKind(untouched);
        // Names the schema must escape, and one with a control character.
        const auto named = [](Recordset &target, const QString &name) {
            std::vector<Recordset::Row> rows(1);
            rows[0].values = {QStringLiteral("a"), 1};
            target.load({{name, FieldType::Text, QStringLiteral("t&<\"x\">"), QStringLiteral("Say\tit\n")},
                         {QStringLiteral("n"), FieldType::Integer, QString(), QString(), true, false}},
                        std::move(rows));
        };
        Recordset escapedNames, controlNames;
        named(escapedNames, QStringLiteral("Say \"<&>\"\r"));
        named(controlNames, QStringLiteral("bell\x07"));
        // Six write cases. The struct holds a reference, so the recordsets are not copied.
        const struct {
            const Recordset &rs;
            RowsetXml::Rows which;
        } writes[] = {{rs, RowsetXml::Rows::All},
                      {changed, RowsetXml::Rows::PendingOnly},
                      {changed, RowsetXml::Rows::All},
                      {untouched, RowsetXml::Rows::PendingOnly},
                      {escapedNames, RowsetXml::Rows::All},
                      {controlNames, RowsetXml::Rows::All}};
        for (const auto &[source, which] : writes) {
            QByteArray general;
            {
                // The general path writes through QXmlStreamWriter. writeEndDocument closes every
                // open element, and the block ends the writer before `general` is compared.
                QXmlStreamWriter w(&general);
                RowsetXml::write(w, source, which);
                w.writeEndDocument();
            }
            const QByteArray fast = RowsetXml::write(source, which);
            // On a mismatch, i stops at the first differing byte, and up to 80 bytes around it
            // from each output go into the message; a difference at byte 100 shows bytes 60 to
            // 139.
            if (fast != general) {
                qsizetype i = 0;
                while (i < fast.size() && i < general.size() && fast[i] == general[i])
                    ++i;
                QFAIL(qPrintable(QStringLiteral("fast \"%1\" general \"%2\"")
                                     .arg(QString::fromUtf8(fast.mid(std::max<qsizetype>(0, i - 40), 80)),
                                          QString::fromUtf8(general.mid(std::max<qsizetype>(0, i - 40), 80)))));
            }
        }
        const QByteArray fast = RowsetXml::write(rs);
        const QByteArray pending = RowsetXml::write(changed, RowsetXml::Rows::PendingOnly);

        // Documents of other writers: other quotes, references, a raw line
        // end in a value, a comment, other prefixes, no rows.
        const QByteArray head = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                                "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                                "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema' "
                                "xmlns:tess='urn:tessarine:rowset'>";
        const QByteArray schema = "<s:Schema id='RowsetSchema'><s:ElementType name='row'>"
                                  "<s:AttributeType name='PKey'><s:datatype dt:type='int'/></s:AttributeType>"
                                  "<s:AttributeType name='Name'><s:datatype dt:type='string'/></s:AttributeType>"
                                  "</s:ElementType></s:Schema>";
        // Each document must be accepted by both read paths, and the two results must render
        // identically.
        const QList<QByteArray> documents = {
            fast,
            pending,
            head + schema + "<rs:data>\n <z:row PKey='1' Name='a&#x41;&#66;&apos;&quot;'/>\n</rs:data></xml>\n",
            head + schema + "<rs:data><z:row Name=\"raw\r\nline\ttab\" PKey=\" 5 \"/></rs:data></xml>",
            head + schema + "<rs:data><!-- a comment --><z:row PKey='2'/></rs:data></xml>",
            "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
            "xmlns:r='urn:schemas-microsoft-com:rowset' xmlns:row='#RowsetSchema'>"
                + schema + "<r:data><row:row PKey='3'/></r:data></xml>",
            head + schema + "<rs:data/></xml>",
            head + schema + "<rs:data></rs:data></xml>",
        };
        // A date that is not all digits is no date (it once read as 1 BC).
        const QByteArray dated = head
            + "<s:Schema id='RowsetSchema'><s:ElementType name='row'><s:AttributeType name='Born'>"
              "<s:datatype dt:type='dateTime'/></s:AttributeType></s:ElementType></s:Schema>"
              "<rs:data><z:row Born='\"024-02-29T09:30:00'/></rs:data></xml>";
        Recordset refused;
        QVERIFY(!RowsetXml::read(dated, refused));
        for (const QByteArray &xml : documents) {
            Recordset viaRead, viaGeneral;
            const DataStatus a = RowsetXml::read(xml, viaRead);
            const DataStatus b = readGeneral(xml, viaGeneral);
            QVERIFY2(a && b, qPrintable(a.description + QLatin1Char('/') + b.description + QLatin1Char('\n') + QString::fromUtf8(xml)));
            QCOMPARE(describe(viaRead), describe(viaGeneral));
        }
        Recordset back;
        QVERIFY(RowsetXml::read(fast, back));
        // Reading the fast output of fillEveryKind gives the source back, except the bell in row
        // 2's Notes, which becomes U+FFFD.
        QCOMPARE(describe(back), describe(rs).replace(QStringLiteral("bell\x07"), QStringLiteral("bell\uFFFD")));
    }

    void malformedInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray head = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                                "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                                "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>";
        const QByteArray schema = "<s:Schema id='RowsetSchema'><s:ElementType name='row'>"
                                  "<s:AttributeType name='PKey'><s:datatype dt:type='int'/></s:AttributeType>"
                                  "</s:ElementType></s:Schema>";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("hello");
        QTest::newRow("truncated") << head + schema + "<rs:data><z:row PKey='1'";
        QTest::newRow("no schema") << head + "<rs:data><z:row PKey='1'/></rs:data></xml>";
        // The rows come before the schema, so their attributes name fields not yet known.
        QTest::newRow("rows before schema") << head + "<rs:data><z:row/></rs:data>" + schema + "</xml>";
        QTest::newRow("unknown field") << head + schema + "<rs:data><z:row Other='1'/></rs:data></xml>";
        QTest::newRow("bad number") << head + schema + "<rs:data><z:row PKey='x'/></rs:data></xml>";
        // An update row must come with its original values; without them the read is refused.
        QTest::newRow("update without original") << head + schema + "<rs:data><rs:update><z:row PKey='1'/></rs:update></rs:data></xml>";
        // Each entity level repeats the one below ten times, so &e; would expand to 100,000
        // characters (10, 100, 1000, 10000, 100000).
        QTest::newRow("entity bomb") << QByteArray("<!DOCTYPE x [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                                                   "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
                                                   "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>]>")
                                         + head + schema + "<rs:data><z:row PKey='&e;'/></rs:data></xml>";
    }
    void malformedInputIsRefused()
    {
        QFETCH(QByteArray, xml);
        Recordset rs;
        const DataStatus s = RowsetXml::read(xml, rs);
        // A refused read must also explain itself and leave rs unopened.
        QVERIFY(!s);
        QVERIFY(!s.description.isEmpty());
        QVERIFY(!rs.isOpen());
    }

    void urlEncodesEveryReservedCharacter()
    {
        const QUrl url = HttpWebBackend::pageUrl("http://host/db/", "getdata.asp",
                                                 {{"ID", "select * from Person where Name like 'a%#&+b'"}});
        // '*', ''' and '+', which QUrl leaves unencoded by default, appear percent-encoded here,
        // alongside '%', '#', '&' and the spaces.
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("http://host/db/getdata.asp?ID=select%20%2A%20from%20Person%20where%20Name%20like%20%27a%25%23%26%2Bb%27"));
        // Decoding the ID item gives the original query back unchanged.
        QCOMPARE(QUrlQuery(url).queryItemValue("ID", QUrl::FullyDecoded),
                 QStringLiteral("select * from Person where Name like 'a%#&+b'"));
    }

    void putDataAnswerRoundTrip()
    {
        PutDataAnswer ok;
        ok.insertedKeys = {7, 8};
        // ok sets only the keys, and its parsed status must be success with both keys kept in
        // order.
        const PutDataAnswer back = PutDataAnswer::parse(ok.toXml());
        QVERIFY(back.status);
        QCOMPARE(back.insertedKeys, (QList<int>{7, 8}));

        PutDataAnswer bad;
        // Both the number and the description must survive, including the quotes that need
        // escaping in XML.
        bad.status = DataStatus::failure(42, "No right to change \"task\".");
        const PutDataAnswer badBack = PutDataAnswer::parse(bad.toXml());
        QVERIFY(!badBack.status);
        QCOMPARE(badBack.status.number, 42);
        QCOMPARE(badBack.status.description, QStringLiteral("No right to change \"task\"."));

        // A body that is not a PutData answer parses to a failed status.
        QVERIFY(!PutDataAnswer::parse("<html>Server error</html>").status);
    }
};

QTEST_GUILESS_MAIN(TestRowsetXml)
#include "tst_RowsetXml.moc"
