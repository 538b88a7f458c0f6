/*
 * Converts change-log entries to and from the rowset XML of the web pages by going through a
 * Recordset. write() fills one from the entries using the fixed ChangeLog fields and serialises
 * it. read() parses one and reads each row back by column name.
 */
#include "ChangeRowset.h"

#include "RowsetXml.h"

namespace tess {

namespace {
QVector<FieldInfo> changeFields()
{
    const QString table = QStringLiteral("ChangeLog");
    auto field = [&](const char *name, int type) {
        const QString n = QString::fromLatin1(name);
        return FieldInfo{n, type, table, n};
    };
    // Seq as a double: exact far past what an int holds.
    return {field("Seq", FieldType::Double),        field("TableName", FieldType::Text),
            field("RecordKey", FieldType::Integer), field("ChangeKind", FieldType::SmallInt),
            field("UserName", FieldType::Text),     field("Origin", FieldType::Text),
            field("ChangedAt", FieldType::Date)};
}
} // namespace

QByteArray ChangeRowset::write(const ChangeEntries &entries)
{
    std::vector<Recordset::Row> rows;
    rows.reserve(size_t(entries.size()));
    for (const ChangeEntry &e : entries) {
        Recordset::Row r;
        // Values follow the order of changeFields(). The sequence number is converted to a double
        // to match its field type.
        r.values = {double(e.seq), e.table, e.key, int(e.kind), e.user, e.origin, e.at};
        rows.push_back(std::move(r));
    }
    Recordset rs;
    rs.load(changeFields(), std::move(rows));
    return RowsetXml::write(rs);
}

DataStatus ChangeRowset::read(const QByteArray &xml, ChangeEntries *entries)
{
    Recordset rs;
    const DataStatus s = RowsetXml::read(xml, rs);
    if (!s)
        return s;
    // The list is cleared only after the XML was read, so a failed read leaves the caller's
    // entries as they were.
    entries->clear();
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        ChangeEntry e;
        e.seq = qint64(rs.value(QStringLiteral("Seq")).toDouble());
        e.table = rs.value(QStringLiteral("TableName")).toString();
        e.key = rs.value(QStringLiteral("RecordKey")).toLongLong();
        const int kind = rs.value(QStringLiteral("ChangeKind")).toInt();
        // A kind outside 1 to 3 is read as an update rather than refused.
        e.kind = kind >= 1 && kind <= 3 ? ChangeKind(kind) : ChangeKind::Update;
        e.user = rs.value(QStringLiteral("UserName")).toString();
        e.origin = rs.value(QStringLiteral("Origin")).toString();
        // A ChangedAt value that does not convert gives an invalid QDateTime, not an error.
        e.at = rs.value(QStringLiteral("ChangedAt")).toDateTime();
        entries->append(e);
    }
    return DataStatus::success();
}

} // namespace tess
