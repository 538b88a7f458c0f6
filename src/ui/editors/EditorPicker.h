#pragma once

#include "core/records/RecordKind.h"

#include <QString>

#include <functional>

class QWidget;

namespace tess {

// How the person and company editors choose a related record (a company,
// task, account, material or document): the modal picker of the kind, sized
// from the caller's settings section and placed beside `anchor`. Returns
// the chosen key, or `currentKey` when nothing was chosen. Tests replace it.
class EditorPicker
{
public:
    using Pick = std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &section)>;
    static Pick &instance();
    static qint64 pick(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &section);
};

} // namespace tess
