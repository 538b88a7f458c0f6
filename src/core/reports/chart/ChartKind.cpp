/*
 * Maps the kind of record a list shows to the chart it draws; any other record kind gives
 * ChartKind::None, for which the loader builds nothing.
 */
#include "ChartKind.h"

namespace tess {

ChartKind chartKindOf(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Task:
        return ChartKind::TaskGantt;
    case RecordKind::Project:
        return ChartKind::ProjectGantt;
    case RecordKind::Person:
        return ChartKind::PersonSheet;
    case RecordKind::Material:
        return ChartKind::MaterialSheet;
    case RecordKind::Account:
        return ChartKind::AccountSheet;
    default:
        return ChartKind::None;
    }
}

} // namespace tess
