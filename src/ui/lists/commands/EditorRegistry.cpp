/*
 * Maps each lower-cased kind to an editor factory and window name, and keeps a list of open
 * editors that create fills and track extends. findOpen searches that list first, then visible
 * top-level windows and their MDI sub-windows by window name. Entries hold a QPointer to the
 * editor window, so destroyed editors are pruned before each track and lookup.
 */
#include "EditorRegistry.h"

#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tess {

namespace {

struct Entry {
    QString windowName;
    EditorRegistry::Factory factory;
};

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> map;
    return map;
}

struct OpenEditor {
    QString kind; // lower case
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

RecordEditor *asEditor(QWidget *w, const QString &name, qint64 key)
{
    if (!w || !w->isVisible() || w->objectName() != name)
        return nullptr;
    // RecordEditor is not a QObject, so the widget is checked with dynamic_cast; key 0 matches any
    // editor of a new record.
    auto *editor = dynamic_cast<RecordEditor *>(w);
    return editor && editor->pbTekKey == key ? editor : nullptr;
}

} // namespace

void EditorRegistry::registerEditor(const QString &kind, const QString &windowName, Factory factory)
{
    // Kinds are lower-cased so lookups ignore case; registering a kind again replaces its entry.
    entries().insert(kind.toLower(), {windowName, std::move(factory)});
}

void EditorRegistry::unregisterEditor(const QString &kind) { entries().remove(kind.toLower()); }

bool EditorRegistry::hasEditor(const QString &kind) { return entries().contains(kind.toLower()); }

QString EditorRegistry::windowName(const QString &kind) { return entries().value(kind.toLower()).windowName; }

RecordEditor *EditorRegistry::create(const QString &kind, QWidget *parent)
{
    const auto it = entries().constFind(kind.toLower());
    // An unknown kind or an empty factory yields nullptr and nothing is tracked.
    if (it == entries().constEnd() || !it->factory)
        return nullptr;
    RecordEditor *editor = it->factory(parent);
    track(kind, editor);
    return editor;
}

void EditorRegistry::track(const QString &kind, RecordEditor *editor)
{
    QDialog *window = editor ? editor->editorWindow() : nullptr;
    if (!window)
        return;
    forgetClosed();
    // One entry per editor, so tracking an editor that create already tracked adds nothing.
    for (const OpenEditor &e : std::as_const(openEditors()))
        if (e.editor == editor)
            return;
    openEditors().append({kind.toLower(), window, editor});
}

RecordEditor *EditorRegistry::findOpen(const QString &kind, qint64 key)
{
    forgetClosed();
    const QString lower = kind.toLower();
    // pbTekKey is read at lookup time, so an editor tracked while its record was new is found by
    // its saved key.
    for (const OpenEditor &e : std::as_const(openEditors()))
        if (e.kind == lower && e.window->isVisible() && e.editor->pbTekKey == key)
            return e.editor;
    const QString name = windowName(kind);
    // Unknown kinds have no window name, so the window scan is skipped.
    if (name.isEmpty())
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (RecordEditor *e = asEditor(top, name, key))
            return e;
        if (!top->isVisible())
            continue;
        for (QMdiArea *area : top->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (RecordEditor *e = asEditor(sub->widget(), name, key))
                    return e;
    }
    return nullptr;
}

void EditorRegistry::bringToFront(RecordEditor *editor)
{
    QWidget *w = editor ? editor->editorWindow() : nullptr;
    if (!w)
        return;
    // A minimized window is restored first; raising it alone would leave it minimized.
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

} // namespace tess
