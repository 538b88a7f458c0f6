#pragma once

#include "MaterialRecord.h"

#include "core/data/DataError.h"
#include "core/editors/PartyRow.h"

namespace tess {

class DataGateway;

// The material of one editor: read, started new, checked and saved with
// the rows of its pages (use in tasks, receiving and shipping) in one unit
// of work, the stock on hand written from the movements as stored.
class MaterialStore
{
public:
    struct Presets {
        int category = 0;
        int type = 0;
        qint64 vendor = 0;
    };
    // Writes the pages' rows for the material's key inside the unit.
    using RowWriter = PartyRow::RowWriter;

    static MaterialRecord newMaterial(const Presets &presets);

    // Reads material `key`; 0 or a key no row has starts a new material.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, MaterialRecord *out);
    bool isNew() const { return m_row.isNew(); }
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }

    static QString refusal(const MaterialRecord &record);
    static QString blankNameMessage();

    // One unit of work: the material row when it is new or `recordEdited`,
    // `rows` with its key, and OnHand from the movements as they now are
    // (left as stored where saves are only collected, over the web: the
    // read would not see them). A refusal or a failing row stores nothing.
    DataStatus save(DataGateway &gateway, MaterialRecord *record, int userKey, bool recordEdited,
                    const RowWriter &rows = {});

    static DataStatus deleteBlock(DataGateway &gateway, qint64 key, QString *message);

private:
    PartyRow m_row{QStringLiteral("material")};
};

} // namespace tess
