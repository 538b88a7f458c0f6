#include "PutDataApplier.h"

#include "CurrentUserRow.h"
#include "GetDataReader.h"
#include "ServerSetColumns.h"
#include "WriteRules.h"
#include "WriteTarget.h"

#include "core/data/DataGateway.h"
#include "core/data/web/RowsetValueText.h"
#include "core/editors/rules/RecordRules.h"
#include "core/schema/Schema.h"

namespace tess {

namespace {

// Whether a changed row gives any of `fields` a value other than it had.
bool touchesAny(const Recordset::Row &r, const QVector<int> &fields)
{
    for (int f : fields) {
        const QVariant &before = r.original.isEmpty() ? r.values[f] : r.original[f];
        if (r.values[f].isNull() != before.isNull() || r.values[f] != before)
            return true;
    }
    return false;
}

// What a value takes in a getdata answer, escaped: a text of quotes grows
// six times over, so its stored size says little.
qint64 sentBytes(const QVariant &v, int type)
{
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return 0;
    std::string out;
    RowsetValueText::appendAttribute(out, v, type);
    return qint64(out.size());
}

// A value every reader can read back: a larger one would make each read of
// its row (and of every list holding it) fail, for every user.
DataStatus checkValueSizes(const Recordset &rs, qint64 maxBytes)
{
    for (const Recordset::Row &r : rs.rows()) {
        if (r.state != RowState::New && r.state != RowState::Modified)
            continue;
        for (int c = 0; c < r.values.size() && c < rs.fieldCount(); ++c) {
            if (!rs.field(c).baseTable.isEmpty() && sentBytes(r.values[c], rs.field(c).type) > maxBytes)
                return DataStatus::failure(413, QStringLiteral("The value of \"%1\" is larger than the web database "
                                                               "stores (%2 KB as sent).")
                                                    .arg(rs.field(c).name)
                                                    .arg(maxBytes / 1024));
        }
    }
    return DataStatus::success();
}

// A date column takes a date or nothing: text that is none ("11/1/2025",
// "-infinity") would be stored past the date rules, and readers would see
// no date.
DataStatus checkDateValues(const Recordset &rs)
{
    QVector<int> dateFields;
    for (int c = 0; c < rs.fieldCount(); ++c) {
        const FieldInfo &f = rs.field(c);
        if (!f.baseTable.isEmpty() && Schema::columnType(f.baseTable, f.baseColumn.isEmpty() ? f.name : f.baseColumn)
                                          == FieldType::Date)
            dateFields << c;
    }
    if (dateFields.isEmpty())
        return DataStatus::success();
    for (const Recordset::Row &r : rs.rows()) {
        if (r.state != RowState::New && r.state != RowState::Modified)
            continue;
        for (int c : std::as_const(dateFields)) {
            const QVariant &v = r.values.value(c);
            if (v.isNull() || (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
                || (v.typeId() == QMetaType::QDate && v.toDate().isValid())
                || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            return DataStatus::failure(400, QStringLiteral("The value of \"%1\" is not a date.").arg(rs.field(c).name));
        }
    }
    return DataStatus::success();
}

} // namespace

PutDataApplier::PutDataApplier(DataGateway &writer, int userKey, qint64 maxAnswerBytes)
    : m_writer(writer), m_userKey(userKey),
      // Counted as sent: a list of a few such values still fits one answer.
      m_maxValueBytes(std::min<qint64>(GetDataReader::maxValueBytes(maxAnswerBytes), maxAnswerBytes / 16))
{
}

PutDataApplier::Outcome PutDataApplier::apply(std::vector<Recordset> &sets)
{
    Outcome out;
    // The request is applied all or nothing, and its rowsets are dropped
    // when it fails: a failed save needs no undoing of its own.
    DataGateway::Transaction unit(m_writer, DataGateway::FailedSave::EndsUnit);
    if (!unit.status()) {
        out.status = unit.status();
        return out;
    }
    // Read inside the transaction: a demotion that commits first counts.
    DataStatus readError;
    const std::optional<CurrentUserRow> user = CurrentUserRow::read(m_writer.database(), m_userKey, &readError);
    if (!user) {
        if (!readError) {
            out.status = readError;
        } else {
            out.userGone = true;
            out.status = DataStatus::failure(DataErrorCode::NotLoggedIn, QStringLiteral("The user no longer exists."));
        }
        return out;
    }
    WriteRules rules(m_writer, *user);
    const QDateTime now = QDateTime::currentDateTime();
    for (size_t i = 0; i < sets.size(); ++i) {
        Recordset &rs = sets[i];
        const auto fail = [&](const DataStatus &s) {
            out.status = s;
            out.failedRowset = int(i) + 1;
            out.insertedKeys.clear();
            return out;
        };
        WriteTarget target;
        DataStatus s = WriteTarget::prepare(rs, &target);
        if (!s)
            return fail(s);
        if (!rs.hasPendingChanges()) {
            out.insertedKeys.append(QList<int>());
            continue;
        }
        s = checkValueSizes(rs, m_maxValueBytes);
        if (s)
            s = checkDateValues(rs);
        if (!s)
            return fail(s);
        if (target.keyField() < 0) // new rows learn their key all the same
            target.addColumn(rs, Schema::keyColumn(target.table()));
        s = rules.check(target, rs);
        if (!s)
            return fail(s);
        ServerSetColumns serverColumns(m_writer.database(), *user, now);
        serverColumns.prepare(target, rs);

        QList<int> newRowOrder; // positions among the rows kept after the save
        // Keys of the rows the record rules must see again once written: the
        // changed rows that touch a column a rule reads, and (after the
        // save) every new row.
        QList<qint64> written;
        QVector<int> ruleFields;
        if (const std::optional<RecordKind> kind = recordKindOfTable(target.table()))
            for (const QString &column : RecordRules::columns(*kind))
                if (const int f = target.field(column); f >= 0)
                    ruleFields << f;
        int kept = 0;
        for (const Recordset::Row &r : rs.rows()) {
            if (r.state == RowState::New)
                newRowOrder << kept;
            else if (r.state == RowState::Modified && target.keyField() >= 0 && touchesAny(r, ruleFields))
                written << (r.original.isEmpty() ? r.values : r.original).value(target.keyField()).toLongLong();
            if (r.state != RowState::Deleted)
                ++kept;
        }
        s = m_writer.saveRecordset(rs, serverColumns.stampFields());
        if (s)
            s = serverColumns.writeWithheld(target);
        if (!s)
            return fail(s);
        QList<int> keys;
        const int keyField = target.keyField();
        for (int pos : newRowOrder) {
            const bool valid = keyField >= 0 && pos < int(rs.rows().size());
            keys << (valid ? rs.rows()[size_t(pos)].values.value(keyField).toInt() : 0);
        }
        for (int key : std::as_const(keys))
            written << key;
        s = rules.checkStored(target, written);
        if (!s)
            return fail(s);
        out.insertedKeys.append(keys);
    }
    out.status = unit.commit();
    if (!out.status)
        out.insertedKeys.clear();
    return out;
}

} // namespace tess
