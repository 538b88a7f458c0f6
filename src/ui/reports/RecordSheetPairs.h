#pragma once

#include "core/reports/RecordSheet.h"

#include <QString>
#include <QVector>

class QWidget;

namespace tess {

// The caption/value pairs of an editor's page, as its sheet prints them:
// every label with a buddy gives its caption (without the mnemonic) and
// the text the buddy shows (a line, a memo, a combo's choice, a date, a
// spinner, "Yes"/"No" for a check box); a check box without a label gives
// its own caption; an input without a label gives its accessible name (or
// its group's title). Hidden inputs, password boxes and boxes that take no
// focus are left out. Pairs come in reading order: top to bottom, then
// left to right.
QVector<SheetPair> collectSheetPairs(QWidget *page);

// The text an input shows, as printed.
QString shownValue(const QWidget *input);

} // namespace tess
