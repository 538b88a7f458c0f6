/*
 * Looks a name up in a fixed table of nine colours with a case-insensitive compare, so "Blue" and
 * "BLUE" match the same entry; an unknown or empty name gives 0.
 */
#include "ColorByName.h"

namespace tess {

int colorByName(const QString &name)
{
    static const struct {
        const char *name;
        int value;
    } colours[] = {
        {"blue", 16695740},   {"red", 14149631},    {"green", 14810821},
        {"black", 12632256},  {"brown", 8438015},   {"yellow", 12254206},
        {"violet", 16692452}, {"turkuoise", 15464906}, {"amaranth", 15908602},
    };
    for (const auto &c : colours)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return 0;
}

} // namespace tess
