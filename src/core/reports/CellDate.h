#pragma once

#include <QDate>
#include <QString>

namespace tess {

// The date a grid cell shows, in the forms the program writes (the short
// date format, "dd-MMM-yyyy", ISO), with or without a time; invalid when the
// text is no date.
QDate cellDate(const QString &text);
// The system's short date format with a four-digit year.
QString cellDateFormat();
// How a date is written into a grid cell and a printed report.
QString cellDateText(const QDate &date);

} // namespace tess
