#pragma once

#include "RecordEditor.h"

#include <functional>

namespace tess {

// The editor window of each ListKind. Editors register themselves at
// start-up; a kind without one is reported as such by New and Edit.
class EditorRegistry
{
public:
    using Factory = std::function<RecordEditor *(QWidget *parent)>;

    static void registerEditor(const QString &kind, const QString &windowName, Factory factory);
    static void unregisterEditor(const QString &kind);
    static bool hasEditor(const QString &kind);
    static QString windowName(const QString &kind);
    // A new editor of the kind, tracked as open until its window is
    // destroyed.
    static RecordEditor *create(const QString &kind, QWidget *parent);
    // Tracks an editor created elsewhere (its key is read when asked, so a
    // new record found by its key once saved).
    static void track(const QString &kind, RecordEditor *editor);

    // The open editor of the kind for record `key` (0: a new record), so
    // that one record never has two editors: the tracked editors first, then
    // any visible window with the kind's window name (editors built before
    // the registry knew them).
    static RecordEditor *findOpen(const QString &kind, qint64 key);
    // Raises and activates an editor's window.
    static void bringToFront(RecordEditor *editor);
};

} // namespace tess
