#pragma once

#include "CompanyRecord.h"

#include "core/data/DataError.h"
#include "core/editors/PartyRow.h"

#include <QStringList>
#include <QVector>

#include <optional>

namespace tess {

class DataGateway;

// The pages of the company editor that the user changed (a page left out
// is not written).
struct CompanyPages {
    std::optional<QVector<QStringList>> money;
    std::optional<QVector<QStringList>> materials;
};

// The company row of one editor and the pages written back with it: read,
// started new, checked and saved in one unit of work. The editor saves a
// new company early when a page needs its key: that is save() without
// pages.
class CompanyStore
{
public:
    struct Presets {
        int category = 0;
        int type = 0;
    };
    using Pages = CompanyPages;

    static CompanyRecord newCompany(const Presets &presets);

    // Reads company `key`; 0 or a key no row has starts a new company.
    // The parent's display name is read with it.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, CompanyRecord *out);
    bool isNew() const { return m_row.isNew(); }
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }

    // Why `candidateParent` cannot be the parent of `company`: the company
    // itself or one below it ("A company cannot be its own parent
    // company."); empty when it can.
    static QString ancestorRefusal(DataGateway &gateway, qint64 company, qint64 candidateParent, DataStatus *status);
    // Why `record` cannot be stored ("Company Name is empty!", a refused
    // parent, a page row that cannot be stored); empty when it can.
    QString refusal(DataGateway &gateway, const CompanyRecord &record, const Pages &pages, DataStatus *status) const;
    static QString blankNameMessage();

    // One unit of work: the company row (Fullname from the parent's name),
    // the Fullname of every company below it, and the pages given. A
    // refusal or a failing row stores nothing; the store keeps the edits
    // for another try. On success `record` gets its key and Fullname.
    DataStatus save(DataGateway &gateway, CompanyRecord *record, int userKey, const Pages &pages = {});

    static DataStatus deleteBlock(DataGateway &gateway, qint64 key, QString *message);

private:
    PartyRow m_row{QStringLiteral("company")};
};

} // namespace tess
