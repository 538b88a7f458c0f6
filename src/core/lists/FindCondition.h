#pragma once

#include "core/data/Recordset.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace tess {

// The WHERE condition of a picker's search in the database: a record
// matches when any column after the key holds the typed text as the grid
// shows it. Text columns contain it; date columns match when the text reads
// as a date (in the grid's short format or another common one) and the
// value falls on that day, whatever its time; numeric columns contain it
// once a decimal comma is read as the stored point.
class FindCondition
{
public:
    // Empty when no column can match the text.
    static QString build(const QVector<FieldInfo> &fields, const QString &typed);

    // The day a typed text names, as a user writes dates; nothing when it
    // is no date.
    static std::optional<QDate> typedDate(const QString &typed);
};

} // namespace tess
