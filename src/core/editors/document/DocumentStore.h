#pragma once

#include "DocumentRecord.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"
#include "core/editors/StoredRow.h"
#include "core/lists/commands/DeleteRules.h"

#include <QDateTime>

namespace tess {

class DataGateway;

// The document row of one editor and its pages: read, started new,
// checked and saved. The store keeps the row as it was read, so a save
// that meets a row changed meanwhile by someone else fails with the
// gateway's conflict instead of overwriting it. The material and money
// rows of a document are written here and nowhere else.
class DocumentStore
{
public:
    // What a new document is given by whoever opens the editor.
    struct Presets {
        qint64 project = 0;
        qint64 task = 0;
        qint64 companyFrom = 0;
        qint64 personFrom = 0;
        int category = 0;
        int type = 0;
    };
    enum class Page { Files, Assigned, Material, Money, Children };

    // A new document: created `today`, Status 1, the presets.
    static DocumentRecord newDocument(const QDate &today, const Presets &presets);

    // Reads the document `key`; a key of 0 or one no row has starts a new
    // document (newDocument).
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, const QDate &today, DocumentRecord *out);
    bool isNew() const { return m_row.isNew(); }
    // The key of the row read or saved last (0 while new).
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }
    // The kinds of operation as stored (what the order pages were written with).
    int materialKindAtLoad() const { return m_materialKindAtLoad; }
    int moneyKindAtLoad() const { return m_moneyKindAtLoad; }

    // The rows of one page of the document read or saved last, as its grid
    // shows them (outgoing quantities of the material order positive).
    DataStatus readPage(DataGateway &gateway, Page page, Recordset *out) const;

    // What an order row gets from the material or account chosen for it
    // (Page::Material or Page::Money): name and unit or currency, and the
    // price (the material's cost) or rate (the currency's latest rate).
    // `found` is false for a key no row has.
    static DataStatus orderChoice(DataGateway &gateway, Page page, qint64 key, QStringList *nameAndUnit,
                                  QVariant *price, bool *found);

    // Why `candidate` cannot become the parent document of `document`
    // (itself, or one of its descendants); empty when it can.
    static QString parentRefusal(DataGateway &gateway, qint64 document, qint64 candidate, DataStatus *status);
    // Why `record` cannot be stored as it is: a blank name, a name another
    // document has (checked for a new document and on a rename), a new
    // parent that closes a circle. Empty when it can.
    QString refusal(DataGateway &gateway, const DocumentRecord &record, DataStatus *status) const;

    // One unit of work: the document row (UserRecord = `userKey`) and the
    // pages marked changed; the material and money rows also when their
    // kind or party changed, as a new kind rewrites every row. A refusal
    // stores nothing and comes back as a failure with its message, as does
    // a row the page rules refuse: the record is then not stored either.
    // On success `record` gets its key.
    DataStatus save(DataGateway &gateway, DocumentRecord *record, const DocumentPages &pages, int userKey,
                    const QDateTime &now);
    // What the store compares the next save with (name, parent, kinds and
    // parties as stored) becomes `record`, saved. save() does this itself
    // unless it ran inside the caller's unit of work: the caller calls it
    // once that unit has committed.
    void settle(const DocumentRecord &record);

    // Deletes document `key` unless the list's rules block it (assigned
    // persons, child documents, attached files: "You can't delete.
    // Document in use").
    static RecordDeleter::Outcome remove(DataGateway &gateway, qint64 key);

    static QString blankNameMessage();
    static QString sameNameMessage();

private:
    void writeFields(const DocumentRecord &record);
    DataStatus writePages(DataGateway &gateway, const DocumentRecord &record, const DocumentPages &pages, int userKey,
                          const QDateTime &now) const;

    StoredRow m_row{QStringLiteral("document"), QStringLiteral("document")};
    QString m_storedName;
    qint64 m_storedParent = 0;
    int m_materialKindAtLoad = 0;
    int m_moneyKindAtLoad = 0;
    OrderParty m_materialPartyAtLoad;
    OrderParty m_moneyPartyAtLoad;
};

// The parties of `record` as the order kinds need them (keys only).
DocumentParties documentParties(const DocumentRecord &record);

} // namespace tess
