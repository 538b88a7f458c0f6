#include "ChartKind.h"

namespace tess {

ChartKind chartKindOf(const QString &listKind)
{
    const QString k = listKind.toLower();
    if (k == QLatin1String("task"))
        return ChartKind::TaskGantt;
    if (k == QLatin1String("project"))
        return ChartKind::ProjectGantt;
    if (k == QLatin1String("person"))
        return ChartKind::PersonSheet;
    if (k == QLatin1String("material"))
        return ChartKind::MaterialSheet;
    if (k == QLatin1String("account"))
        return ChartKind::AccountSheet;
    return ChartKind::None;
}

} // namespace tess
