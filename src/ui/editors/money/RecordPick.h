#pragma once

#include "core/records/RecordKind.h"

#include <QString>

#include <functional>

class QWidget;

namespace tess {

// How the money and material editors choose a linked record: the modal
// picker of `kind`, sized from `sizeSection` ("CompanyListM") and placed
// beside `anchor`. Returns the chosen key, or 0 when nothing was chosen
// (cancelled: the caller's row stays as it was). Tests replace it.
using RecordPicker =
    std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection)>;
RecordPicker &editorRecordPicker();

// Picks through editorRecordPicker() with the reminder timer held.
qint64 pickRecord(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection);

} // namespace tess
