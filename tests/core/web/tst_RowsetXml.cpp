#include "data/Recordset.h"
#include "data/web/HttpWebBackend.h"
#include "data/web/RowsetXml.h"

#include <QTest>
#include <QUrlQuery>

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
    rows.push_back(row({1, QStringLiteral("Ann"), QDateTime(QDate(2024, 2, 29), QTime(9, 30)), 1.5, 0}));
    rows.push_back(row({2, QStringLiteral("O'Neil & <Sons>\n\tline"), QVariant(), QVariant(), 1}));
    QVector<FieldInfo> fields(5);
    fields[0] = {QStringLiteral("PKey"), FieldType::Integer, QStringLiteral("person"), QStringLiteral("PKey"), true, true};
    fields[1] = {QStringLiteral("Last Name"), FieldType::Text, QStringLiteral("person"), QStringLiteral("LastName")};
    fields[2] = {QStringLiteral("Birthday"), FieldType::Date, QStringLiteral("person"), QStringLiteral("Birthday")};
    fields[3] = {QStringLiteral("HourlyRate"), FieldType::Double, QStringLiteral("person"), QStringLiteral("HourlyRate")};
    fields[4] = {QStringLiteral("Status"), FieldType::SmallInt};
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
        QCOMPARE(back.value("birthday").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(9, 30)));
        back.moveNext();
        QCOMPARE(back.value("Last Name").toString(), QStringLiteral("O'Neil & <Sons>\n\tline"));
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
        rs.deleteCurrent();
        rs.addNew();
        rs.setValue("Last Name", "New");

        const QByteArray xml = RowsetXml::write(rs, RowsetXml::Rows::PendingOnly);
        QVERIFY(xml.contains("tess:null=\"HourlyRate\""));
        Recordset back;
        QVERIFY(RowsetXml::read(xml, back));
        QCOMPARE(int(back.rows().size()), 3);
        int modified = 0, deleted = 0, added = 0;
        for (const Recordset::Row &r : back.rows()) {
            if (r.state == RowState::Modified) {
                ++modified;
                QCOMPARE(r.original.value(1).toString(), QStringLiteral("Ann"));
                QCOMPARE(r.values.value(1).toString(), QStringLiteral("Anne"));
                QVERIFY(r.values.value(3).isNull());
                QCOMPARE(r.original.value(3).toDouble(), 1.5);
                QCOMPARE(r.values.value(0).toInt(), 1); // unchanged key comes from the original
            } else if (r.state == RowState::Deleted) {
                ++deleted;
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
        withControl.appendField("Note", FieldType::Text);
        withControl.openInMemory();
        withControl.addNew();
        withControl.setValue("Note", QStringLiteral("bell\x07 and line\nbreak"));
        Recordset controlBack;
        QVERIFY(RowsetXml::read(RowsetXml::write(withControl), controlBack));
        controlBack.moveFirst();
        QCOMPARE(controlBack.value("Note").toString(), QStringLiteral("bell\uFFFD and line\nbreak"));
        rs.load(fields, std::move(rows));
        Recordset back;
        const DataStatus s = RowsetXml::read(RowsetXml::write(rs), back);
        QVERIFY2(s, qPrintable(s.description));
        QCOMPARE(back.fieldCount(), 4);
        back.moveFirst();
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(back.field(c).name, fields[c].name);
            QCOMPARE(back.value(c), rs.rows()[0].values[c]);
        }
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
        QTest::newRow("rows before schema") << head + "<rs:data><z:row/></rs:data>" + schema + "</xml>";
        QTest::newRow("unknown field") << head + schema + "<rs:data><z:row Other='1'/></rs:data></xml>";
        QTest::newRow("bad number") << head + schema + "<rs:data><z:row PKey='x'/></rs:data></xml>";
        QTest::newRow("update without original") << head + schema + "<rs:data><rs:update><z:row PKey='1'/></rs:update></rs:data></xml>";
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
        QVERIFY(!s);
        QVERIFY(!s.description.isEmpty());
        QVERIFY(!rs.isOpen());
    }

    void urlEncodesEveryReservedCharacter()
    {
        const QUrl url = HttpWebBackend::pageUrl("http://host/db/", "getdata.asp",
                                                 {{"ID", "select * from Person where Name like 'a%#&+b'"}});
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("http://host/db/getdata.asp?ID=select%20%2A%20from%20Person%20where%20Name%20like%20%27a%25%23%26%2Bb%27"));
        QCOMPARE(QUrlQuery(url).queryItemValue("ID", QUrl::FullyDecoded),
                 QStringLiteral("select * from Person where Name like 'a%#&+b'"));
    }

    void putDataAnswerRoundTrip()
    {
        PutDataAnswer ok;
        ok.insertedKeys = {7, 8};
        const PutDataAnswer back = PutDataAnswer::parse(ok.toXml());
        QVERIFY(back.status);
        QCOMPARE(back.insertedKeys, (QList<int>{7, 8}));

        PutDataAnswer bad;
        bad.status = DataStatus::failure(42, "No right to change \"task\".");
        const PutDataAnswer badBack = PutDataAnswer::parse(bad.toXml());
        QVERIFY(!badBack.status);
        QCOMPARE(badBack.status.number, 42);
        QCOMPARE(badBack.status.description, QStringLiteral("No right to change \"task\"."));

        QVERIFY(!PutDataAnswer::parse("<html>Server error</html>").status);
    }
};

QTEST_GUILESS_MAIN(TestRowsetXml)
#include "tst_RowsetXml.moc"
