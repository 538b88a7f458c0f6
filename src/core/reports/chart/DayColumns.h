#pragma once

#include "ChartKind.h"
#include "ChartPeriod.h"
#include "ChartSheet.h"

#include <QLocale>

namespace tess {

// Appends the day columns of the period to a sheet whose information
// columns are in place: one per day for Gantt charts, an estimate and an
// actual column per day for time sheets (`captionSuffix` follows the month
// in row 0). Weekend day numbers are red; in time sheets weekend data cells
// are tinted, and so is today's actual column when `today` is valid.
void appendDayColumns(ChartSheet &sheet, const ChartPeriod &period, int columnsPerDay, const QString &captionSuffix,
                      int width, const QDate &today, const QLocale &locale);

// Widens every day column holding a value to fit it (its text + "w").
void fitDayColumns(ChartSheet &sheet, const ChartTextWidth &textWidth);

bool isWeekend(const QDate &day);

// An information column whose caption fills both header rows.
ChartColumn infoColumn(const QString &caption, int width);

// The width of a day column: `sample` in the chart's font ("WW" for Gantt
// charts, "88.8" for time sheets) and a little room.
int dayColumnWidth(const ChartTextWidth &textWidth, const QString &sample);

} // namespace tess
