/*
 * Keeps a static map from record kind to editor factory and a static list of open editors whose
 * windows are watched through QPointer. create builds an editor from its factory and tracks it at
 * once. findOpen drops entries whose windows are gone, searches the tracked editors, then scans
 * visible top-level windows and their MDI subwindows, so untracked editors are found too.
 * bringToFront restores, raises and activates what findOpen returned.
 */
#include "EditorRegistry.h"

#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tess {

namespace {

QHash<RecordKind, EditorRegistry::Factory> &entries()
{
    static QHash<RecordKind, EditorRegistry::Factory> map;
    return map;
}

struct OpenEditor {
    // The QPointer turns null when the dialog is destroyed, which is how forgetClosed tells a
    // closed editor from an open one.
    QPointer<QDialog> window;
    RecordEditor *editor = nullptr;
};

QList<OpenEditor> &openEditors()
{
    static QList<OpenEditor> list;
    return list;
}

void forgetClosed()
{
    openEditors().removeIf([](const OpenEditor &e) { return e.window.isNull(); });
}

RecordEditor *asEditor(QWidget *w, RecordKind kind, qint64 key)
{
    // Hidden widgets are skipped, so a closed but not yet deleted editor window never counts as
    // open.
    if (!w || !w->isVisible())
        return nullptr;
    auto *editor = dynamic_cast<RecordEditor *>(w);
    return editor && editor->kind() == kind && editor->recordKey() == key ? editor : nullptr;
}

} // namespace

void EditorRegistry::registerEditor(RecordKind kind, Factory factory) { entries().insert(kind, std::move(factory)); }

void EditorRegistry::unregisterEditor(RecordKind kind) { entries().remove(kind); }

bool EditorRegistry::hasEditor(RecordKind kind) { return entries().contains(kind); }

RecordEditor *EditorRegistry::create(RecordKind kind, QWidget *parent)
{
    const auto it = entries().constFind(kind);
    // A registered but empty factory is treated like a missing one: no editor, nullptr.
    if (it == entries().constEnd() || !*it)
        return nullptr;
    RecordEditor *editor = (*it)(parent);
    track(editor);
    return editor;
}

void EditorRegistry::track(RecordEditor *editor)
{
    QDialog *window = editor ? editor->editorWindow() : nullptr;
    if (!window)
        return;
    forgetClosed();
    // An editor already in the list is not appended again, so tracking an editor that create
    // already tracked changes nothing.
    for (const OpenEditor &e : std::as_const(openEditors()))
        if (e.editor == editor)
            return;
    openEditors().append({window, editor});
}

RecordEditor *EditorRegistry::findOpen(RecordKind kind, qint64 key)
{
    forgetClosed();
    for (const OpenEditor &e : std::as_const(openEditors()))
        if (e.editor->kind() == kind && e.window->isVisible() && e.editor->recordKey() == key)
            return e.editor;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (RecordEditor *e = asEditor(top, kind, key))
            return e;
        if (!top->isVisible())
            continue;
        for (QMdiArea *area : top->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (RecordEditor *e = asEditor(sub->widget(), kind, key))
                    return e;
    }
    return nullptr;
}

void EditorRegistry::bringToFront(RecordEditor *editor)
{
    QWidget *w = editor ? editor->editorWindow() : nullptr;
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

} // namespace tess
