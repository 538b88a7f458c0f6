#pragma once

#include <QVariant>

class QDateEdit;

namespace tess {

// A date box that can show no date: blank until the user picks one, so a
// document's reply date is not invented by opening and saving it.
void makeNullable(QDateEdit *edit);
// Shows a stored value (null: blank).
void setNullableDate(QDateEdit *edit, const QVariant &value);
// The date shown at 00:00, or null when blank.
QVariant nullableDate(const QDateEdit *edit);

} // namespace tess
