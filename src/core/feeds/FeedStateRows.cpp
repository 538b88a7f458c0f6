/*
 * Turns a FeedState into the single-row recordset a feed page answers with, and reads one back.
 * Both sides share the column names, though read does not need UserKey.
 */
#include "FeedStateRows.h"

namespace tess::FeedStateRows {

void write(int userKey, const FeedState &state, Recordset *rs)
{
    const QVector<FieldInfo> fields = {{QStringLiteral("UserKey"), FieldType::Integer},
                                       {QStringLiteral("Exists"), FieldType::SmallInt},
                                       {QStringLiteral("Made"), FieldType::Date},
                                       {QStringLiteral("Birthdays"), FieldType::SmallInt},
                                       {QStringLiteral("Token"), FieldType::Text}};
    Recordset::Row r;
    // An invalid Made and an empty token go out as nulls.
    r.values = {userKey, state.exists ? 1 : 0, state.made.isValid() ? QVariant(state.made) : QVariant(),
                state.birthdays ? 1 : 0, state.token.isEmpty() ? QVariant() : QVariant(state.token)};
    std::vector<Recordset::Row> rows;
    rows.push_back(r);
    rs->load(fields, std::move(rows));
}

bool read(const Recordset &rs, FeedState *out)
{
    *out = FeedState();
    // out is already reset, so a false return leaves a default state.
    for (const char *name : {"Exists", "Made", "Birthdays", "Token"}) {
        if (!rs.hasField(QLatin1String(name)))
            return false;
    }
    if (rs.rows().empty())
        return false;
    const QVector<QVariant> &v = rs.rows().front().values;
    // Columns are found by name, so their order does not matter. An index outside the row gives an
    // empty QVariant.
    const auto at = [&](const char *name) { return v.value(rs.fieldIndex(QLatin1String(name))); };
    out->exists = at("Exists").toInt() != 0;
    out->made = at("Made").toDateTime();
    out->birthdays = at("Birthdays").toInt() != 0;
    out->token = at("Token").toString();
    return true;
}

} // namespace tess::FeedStateRows
