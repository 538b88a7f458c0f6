#pragma once

#include "PersonRecord.h"
#include "core/editors/PartyRow.h"

#include "core/data/DataError.h"

#include <QStringList>
#include <QVector>

#include <optional>

namespace tess {

class DataGateway;
class PendingWorkRows;

// The pages of the person editor that the user changed (a page left out is
// not written).
struct PersonPages {
    // Work on tasks collected until OK; the caller resets it once the unit
    // really committed (an outer unit may still fail).
    PendingWorkRows *work = nullptr;
    std::optional<QVector<QStringList>> payments;
    std::optional<QVector<QStringList>> assignments;
    std::optional<QVector<QStringList>> marketing;
};

// The person row of one editor and the pages written back with it: read,
// started new, checked and saved in one unit of work.
class PersonStore
{
public:
    // What a new person is given by whoever opens the editor.
    struct Presets {
        int category = 0;
        int type = 0;
        qint64 company = 0;
    };
    using Pages = PersonPages;

    // A new person: the presets and nothing else (no birthday: a made-up
    // one would be announced in the day plan).
    static PersonRecord newPerson(const Presets &presets);

    // Reads person `key`; 0 or a key no row has starts a new person.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, PersonRecord *out);
    bool isNew() const { return m_row.isNew(); }
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }

    // Why `record` with these pages cannot be stored ("You should enter
    // Person Name", a payment row that cannot be stored); empty when it can.
    static QString refusal(const PersonRecord &record, const Pages &pages = {});
    static QString blankNameMessage();

    // One unit of work: the person row (Fullname from the name's parts)
    // and the pages given. A refusal or a failing row stores nothing, the
    // person included; the store then still holds the edits for another
    // try. On success `record` gets its key.
    DataStatus save(DataGateway &gateway, PersonRecord *record, int userKey, const Pages &pages = {});

    // Why the person cannot be deleted (the first blocking rule's message),
    // empty when nothing blocks.
    static DataStatus deleteBlock(DataGateway &gateway, qint64 key, QString *message);

private:
    DataStatus savePages(DataGateway &gateway, int key, int userKey, const Pages &pages);

    PartyRow m_row{QStringLiteral("person")};
};

} // namespace tess
