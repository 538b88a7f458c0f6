#pragma once

#include "CurrentUserRow.h"

#include "core/app/login/Rights.h"
#include "core/records/RecordKind.h"

#include <QString>

namespace tess {

// Which logged changes a user of the web database hears of: those of the
// kinds the user may see (a table that hangs off records, such as work
// rows, follows its kinds: any one of them will do), calendar tables and
// the lookup tables that belong to no kind; administrators hear of all.
class ChangeVisibility
{
public:
    explicit ChangeVisibility(const CurrentUserRow &row);

    bool sees(const QString &table) const;

private:
    bool mayShow(RecordKind kind) const;

    bool m_all;
    Rights m_rights;
};

} // namespace tess
