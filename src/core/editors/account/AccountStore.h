#pragma once

#include "AccountRecord.h"

#include "core/data/DataError.h"
#include "core/editors/PartyRow.h"

namespace tess {

class DataGateway;

// The money account of one editor: read, started new, checked and saved
// with the rows of its pages in one unit of work.
class AccountStore
{
public:
    struct Presets {
        int category = 0;
        int type = 0;
    };
    // Writes the pages' rows for the account's key inside the unit (the
    // money rows of core/editors/money).
    using RowWriter = PartyRow::RowWriter;

    static AccountRecord newAccount(const Presets &presets);

    // Reads account `key`; 0 or a key no row has starts a new account.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, AccountRecord *out);
    bool isNew() const { return m_row.isNew(); }
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }

    // The money on the account (view MonAccountOnHand), 0 for none.
    static DataStatus onHand(DataGateway &gateway, qint64 key, double *out);

    static QString refusal(const AccountRecord &record);
    static QString blankNameMessage();

    // One unit of work: the account row when it is new or `recordEdited`,
    // then `rows` with its key. A refusal or a failing row stores nothing.
    DataStatus save(DataGateway &gateway, AccountRecord *record, int userKey, bool recordEdited,
                    const RowWriter &rows = {});

    static DataStatus deleteBlock(DataGateway &gateway, qint64 key, QString *message);

private:
    PartyRow m_row{QStringLiteral("monaccount")};
};

} // namespace tess
