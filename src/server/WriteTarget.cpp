/*
 * Turns a posted rowset into the description of the one table it writes, and rewrites the rowset's
 * field metadata from the schema. prepare() works in passes: it checks each field's claimed table
 * and column against the schema and resets its key and counter flags, then picks the target table,
 * maps that table's columns to field positions and records which row states occur. Next it turns
 * keys into ints, refuses key misuse, and finally reloads the rowset with lower-cased,
 * schema-derived fields. addColumn() later extends a prepared rowset with a further column of the
 * same table, keeping m_fields and m_keyField in step.
 */
#include "WriteTarget.h"

#include "core/schema/Schema.h"

#include <QRegularExpression>

#include <optional>

namespace tess {

namespace {

// Content the schema forbids is refused with 403; a rowset too incomplete to write is malformed,
// 400.
DataStatus refused(const QString &text) { return DataStatus::failure(403, text); }
DataStatus malformed(const QString &text) { return DataStatus::failure(400, text); }

// A key as the database stores it: an integer, or a text of plain digits.
// Anything else ("1.0", "1e0", " 1") is refused rather than read: SQLite
// compares such a text equal to the integer key while a rule that reads keys
// as integers would skip it.
std::optional<qint64> plainKey(const QVariant &v)
{
    // Integer types are taken as they are. A text must be 1 to 10 digits with an optional leading
    // minus, so "42" gives 42 while "+42" or "4 2" give nothing. Floats, bools and every other
    // type are never keys here.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toLongLong();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,10}$"));
        if (!digits.match(v.toString()).hasMatch())
            return std::nullopt;
        return v.toString().toLongLong();
    }
    default:
        return std::nullopt;
    }
}

// Two nulls are equal and a null never equals a non-null value; other values use QVariant's
// equality.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

DataStatus WriteTarget::prepare(Recordset &rs, WriteTarget *target)
{
    *target = WriteTarget();
    QVector<FieldInfo> fields = rs.fields();
    QString keyTable, onlyTable;
    bool severalTables = false;
    for (FieldInfo &f : fields) {
        // Key and counter flags sent by the client are dropped for every field; only the schema
        // sets them again below.
        f.isKey = false;
        f.isAutoIncrement = false;
        // A field missing either name is treated as coming from no table and is never written.
        if (f.baseTable.isEmpty() || f.baseColumn.isEmpty()) {
            f.baseTable.clear();
            f.baseColumn.clear();
            continue;
        }
        if (!Schema::isTable(f.baseTable))
            return refused(QStringLiteral("\"%1\" is not a table of this database.").arg(f.baseTable));
        if (!Schema::tableColumns(f.baseTable).contains(f.baseColumn, Qt::CaseInsensitive))
            return refused(QStringLiteral("The table \"%1\" has no column \"%2\".").arg(f.baseTable, f.baseColumn));
        // The schema's spelling replaces the client's, so the table comparisons below and in the
        // second pass use one form.
        f.baseTable = Schema::canonicalName(f.baseTable);
        f.baseColumn = Schema::canonicalColumnName(f.baseTable, f.baseColumn);
        f.isKey = f.baseColumn.compare(Schema::keyColumn(f.baseTable), Qt::CaseInsensitive) == 0;
        f.isAutoIncrement = f.isKey;
        // The first table whose key column appears becomes keyTable, while onlyTable and
        // severalTables record whether every field shares one table.
        if (f.isKey && keyTable.isEmpty())
            keyTable = f.baseTable;
        if (onlyTable.isEmpty())
            onlyTable = f.baseTable;
        else if (onlyTable != f.baseTable)
            severalTables = true;
    }
    // The table is the one whose key the rowset carries, as the gateway
    // decides it; without a key, the one table all columns come from.
    target->m_table = !keyTable.isEmpty() ? keyTable : (severalTables ? QString() : onlyTable);
    for (int c = 0; c < fields.size(); ++c) {
        FieldInfo &f = fields[c];
        if (f.baseTable.isEmpty())
            continue;
        // Columns of any other table, such as a joined name, lose their base table, so the gateway
        // treats them as read-only.
        if (f.baseTable != target->m_table) {
            f.baseTable.clear();
            f.baseColumn.clear();
            f.isKey = f.isAutoIncrement = false;
            continue;
        }
        const QString lower = f.baseColumn.toLower();
        // Lower-case names make "Name" and "name" one column, so a column given twice in any case
        // is refused.
        if (target->m_fields.contains(lower))
            return refused(QStringLiteral("The column \"%1\" appears twice.").arg(f.baseColumn));
        target->m_fields.insert(lower, c);
        if (f.isKey)
            target->m_keyField = c;
    }

    for (const Recordset::Row &r : rs.rows()) {
        // The flags are ORed over all rows; a row in any other state sets none of them.
        target->m_inserts |= r.state == RowState::New;
        target->m_updates |= r.state == RowState::Modified;
        target->m_deletes |= r.state == RowState::Deleted;
    }
    // With nothing pending this succeeds before a table or key is demanded, and the rowset's
    // fields are not reloaded.
    if (!target->m_inserts && !target->m_updates && !target->m_deletes)
        return DataStatus::success();
    if (target->m_table.isEmpty())
        return malformed(QStringLiteral("The rows name no table to change."));
    const int key = target->m_keyField;
    if ((target->m_updates || target->m_deletes) && key < 0)
        return malformed(QStringLiteral("Rows to change or delete must carry the key of \"%1\".").arg(target->m_table));
    for (Recordset::Row &r : rs.rows()) {
        if (r.state != RowState::Modified && r.state != RowState::Deleted)
            continue;
        // Both the original and the current key are checked and converted. A vector too short to
        // hold the key position, such as an empty original, is skipped, and a null key is left for
        // the checks that follow.
        for (QVector<QVariant> *side : {&r.original, &r.values}) {
            if (key >= side->size())
                continue;
            QVariant &v = (*side)[key];
            if (v.isNull())
                continue;
            const std::optional<qint64> k = plainKey(v);
            // Keys must fit in an int: "2147483648" passes the digit pattern but fails here.
            // Writing the int back gives every later comparison and binding one type.
            if (!k || *k != qint64(int(*k)))
                return refused(QStringLiteral("\"%1\" is not a key of \"%2\".").arg(v.toString(), target->m_table));
            v = int(*k);
        }
    }
    for (const Recordset::Row &r : rs.rows()) {
        // value() gives null for a position past the end of the row, so a short new row counts as
        // bringing no key.
        if (r.state == RowState::New && key >= 0 && !r.values.value(key).isNull())
            return refused(QStringLiteral("A new row of \"%1\" cannot bring its own key: the database gives it.")
                               .arg(target->m_table));
        // A modified row needs a non-null original key equal to its current one, so an empty
        // original refuses the update.
        if (r.state == RowState::Modified
            && (r.original.value(key).isNull() || !sameValue(r.original.value(key), r.values.value(key))))
            return refused(QStringLiteral("The key of a row of \"%1\" cannot be changed.").arg(target->m_table));
    }
    // The gateway quotes the names it writes: in lower case they name the
    // schema's (unquoted) tables and columns on both engines.
    for (FieldInfo &f : fields) {
        f.baseTable = f.baseTable.toLower();
        f.baseColumn = f.baseColumn.toLower();
    }
    // The rows stay as they are; only what the fields claim is replaced.
    std::vector<Recordset::Row> rows = std::move(rs.rows());
    rs.load(std::move(fields), std::move(rows));
    return DataStatus::success();
}

int WriteTarget::addColumn(Recordset &rs, const QString &column)
{
    // A column the rowset already has is reused, never added twice.
    const int existing = field(column);
    if (existing >= 0)
        return existing;
    // Only real columns of the target table can be added.
    if (!Schema::tableColumns(m_table).contains(column, Qt::CaseInsensitive))
        return -1;
    FieldInfo f;
    f.name = Schema::canonicalColumnName(m_table, column);
    f.baseTable = m_table.toLower();
    f.baseColumn = f.name.toLower();
    f.type = Schema::columnType(m_table, column);
    // Adding the key column makes it the key field, so keyField() finds it afterwards.
    f.isKey = f.isAutoIncrement = f.baseColumn.compare(Schema::keyColumn(m_table), Qt::CaseInsensitive) == 0;
    const int position = rs.appendLoadedField(f);
    // Keyed in lower case, as prepare() does, so field() finds it in any case.
    m_fields.insert(column.toLower(), position);
    if (f.isKey)
        m_keyField = position;
    return position;
}

} // namespace tess
