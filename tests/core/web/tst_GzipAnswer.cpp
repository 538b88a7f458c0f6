// Compressed answers: which clients take them, and that what a client
// unpacks is what was sent, within its limit, never a damaged body.
#include "core/data/web/GzipAnswer.h"

#include <QTest>

using namespace tess;

class TestGzipAnswer : public QObject
{
    Q_OBJECT

private slots:
    void acceptEncodingHeaders()
    {
        const QList<QPair<const char *, bool>> cases = {
            {"gzip", true},          {"gzip, deflate, br", true}, {"deflate, GZIP;q=0.5", true},
            {"identity", false},     {"", false},                 {"gzip;q=0", false},
            {"x-gzip", false},       {"br;q=1, gzip ; q=0.0", false},
        };
        for (const auto &[header, expected] : cases)
            QVERIFY2(GzipAnswer::accepted(header) == expected, header);
    }

    void compressedOnlyWhenWorthIt()
    {
        QVERIFY(!GzipAnswer::compress(QByteArray(100, 'a'))); // below the threshold
        QByteArray random(GzipAnswer::kThreshold * 2, '\0');
        quint32 x = 12345;
        for (char &c : random)
            c = char((x = x * 1103515245 + 12345) >> 24);
        QVERIFY(!GzipAnswer::compress(random)); // would not shrink

        QByteArray rows;
        for (int i = 0; i < 2000; ++i)
            rows += "<z:row PKey=\"" + QByteArray::number(i) + "\" TskName=\"Task number " + QByteArray::number(i) + "\"/>";
        const auto gz = GzipAnswer::compress(rows);
        QVERIFY(gz && qsizetype(gz->size()) < rows.size() / 4);
        const QByteArray packed = QByteArray::fromStdString(*gz);
        QCOMPARE(GzipAnswer::decompress(packed, 1 << 20).value_or(QByteArray()), rows);
        QVERIFY(!GzipAnswer::decompress(packed, rows.size() - 1));  // past the client's limit
        QVERIFY(!GzipAnswer::decompress(packed.left(packed.size() / 2), 1 << 20)); // cut short
        QByteArray damaged = packed;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
        QVERIFY(!GzipAnswer::decompress(damaged, 1 << 20));
        QVERIFY(!GzipAnswer::decompress(rows, 1 << 20)); // not gzip at all
    }
};

QTEST_GUILESS_MAIN(TestGzipAnswer)
#include "tst_GzipAnswer.moc"
