#include "PutDataApplier.h"

#include "CurrentUserRow.h"
#include "ServerSetColumns.h"
#include "WriteRules.h"
#include "WriteTarget.h"

#include "data/DataGateway.h"
#include "schema/Schema.h"

namespace tess {

PutDataApplier::Outcome PutDataApplier::apply(std::vector<Recordset> &sets)
{
    Outcome out;
    DataGateway::Transaction unit(m_writer);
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
        if (target.keyField() < 0) // new rows learn their key all the same
            target.addColumn(rs, Schema::keyColumn(target.table()));
        s = rules.check(target, rs);
        if (!s)
            return fail(s);
        ServerSetColumns serverColumns(m_writer.database(), *user, now);
        serverColumns.prepare(target, rs);

        QList<int> newRowOrder; // positions among the rows kept after the save
        int kept = 0;
        for (const Recordset::Row &r : rs.rows()) {
            if (r.state == RowState::New)
                newRowOrder << kept;
            if (r.state != RowState::Deleted)
                ++kept;
        }
        s = m_writer.saveRecordset(rs);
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
        out.insertedKeys.append(keys);
    }
    out.status = unit.commit();
    if (!out.status)
        out.insertedKeys.clear();
    return out;
}

} // namespace tess
