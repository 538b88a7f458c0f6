#pragma once

#include "lists/GroupMode.h"

#include <QString>

namespace tess {

// The group, type or owner a new record starts with, taken from the node
// selected in the list's tree.
struct NewRecordPresets {
    qint64 category = 0; // GroupMode Categories
    qint64 type = 0;     // GroupMode Types
    qint64 company = 0;  // persons under a company (GroupMode Companies)
    qint64 vendor = 0;   // materials under a company (GroupMode Companies)
    qint64 project = 0;  // tasks under a project (GroupMode Projects)

    static NewRecordPresets from(const QString &kind, GroupMode mode, qint64 nodeNumber);
    bool operator==(const NewRecordPresets &o) const
    {
        return category == o.category && type == o.type && company == o.company && vendor == o.vendor
            && project == o.project;
    }
};

} // namespace tess
