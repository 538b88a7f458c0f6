/*
 * Builds the presets a new record starts with. from() puts the selected node's number into the one
 * field that the grouping mode and record kind call for, and groups() sets only category and type.
 * A number of 0 or below becomes 0, meaning none.
 */
#include "NewRecordPresets.h"

namespace tess {

NewRecordPresets NewRecordPresets::from(RecordKind kind, GroupMode mode, qint64 nodeNumber)
{
    NewRecordPresets p;
    const qint64 n = nodeNumber > 0 ? nodeNumber : 0;
    switch (mode) {
    case GroupMode::Categories:
        p.category = n;
        break;
    case GroupMode::Types:
        p.type = n;
        break;
    case GroupMode::Companies:
        if (kind == RecordKind::Person)
            p.company = n;
        else if (kind == RecordKind::Material)
            p.vendor = n;
        break;
    case GroupMode::Projects:
        if (kind == RecordKind::Task)
            p.project = n;
        break;
    default:
        break;
    }
    return p;
}

NewRecordPresets NewRecordPresets::groups(qint64 category, qint64 type)
{
    NewRecordPresets p;
    p.category = category > 0 ? category : 0;
    p.type = type > 0 ? type : 0;
    return p;
}

} // namespace tess
