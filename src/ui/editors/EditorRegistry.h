#pragma once

#include "RecordEditor.h"

#include <QDialog>

#include <functional>

namespace tess {

// The editor window of each kind of record. Editors are registered at
// start-up; a kind without one is reported as such by New and Edit.
class EditorRegistry
{
public:
    using Factory = std::function<RecordEditor *(QWidget *parent)>;

    static void registerEditor(RecordKind kind, Factory factory);
    static void unregisterEditor(RecordKind kind);
    static bool hasEditor(RecordKind kind);
    // A new editor of the kind, tracked as open until its window is
    // destroyed.
    static RecordEditor *create(RecordKind kind, QWidget *parent);
    // Tracks an editor created elsewhere (its key is read when asked, so a
    // new record found by its key once saved).
    static void track(RecordEditor *editor);

    // The open editor of the kind for record `key` (0: a new record), so
    // that one record never has two editors: the tracked editors first, then
    // any visible editor window of the kind (editors built before the
    // registry knew them).
    static RecordEditor *findOpen(RecordKind kind, qint64 key);
    // Raises and activates an editor's window.
    static void bringToFront(RecordEditor *editor);
};

} // namespace tess
