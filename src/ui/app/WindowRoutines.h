#pragma once

#include "core/app/Prompter.h"
#include "core/records/RecordKind.h"

#include <QString>
#include <QWidget>

#include <functional>

class QDialog;
class QWidget;

namespace tess {

// Routines many windows share.

// "Save or don't save?" (title "Save or not "), Yes/No/Cancel with No
// preselected. Cancel (or Escape) means "back to the edits": a Cancel
// button pressed by mistake must not cost the user the edits.
Prompter::Answer confirmSave();
// The same question with the caller's text.
bool askYesNo(const QString &prompt);

// How closing an editor (Cancel or the frame's close box) ends.
enum class EditorClose {
    Close,     // nothing unsaved, or the edits dropped (No)
    Saved,     // the edits were saved on the way out (Yes)
    StayOpen,  // Cancel, or Yes with the save refused: window and edits stay
};
// Closing an editor with `dirty` edits raises `window` and asks confirmSave();
// Yes saves through `save`.
EditorClose askBeforeClose(QWidget *window, bool dirty, const std::function<bool()> &save);
// An editor's Cancel and frame close box (QDialog routes both to reject()):
// askBeforeClose(), then the dialog closes unless a refused save keeps it;
// `saved` tells the host whether the edits were saved on the way out.
void rejectEditor(QDialog &editor, bool dirty, const std::function<bool()> &save, bool &saved);

// The first open window (top level or inside the main window's area) that
// `matches` accepts.
QWidget *findOpenWindow(const std::function<bool(QWidget *)> &matches);
// The open window of class W.
template <class W>
W *findOpenWindowOf()
{
    return static_cast<W *>(findOpenWindow([](QWidget *w) { return qobject_cast<W *>(w) != nullptr; }));
}
// The open list window of `kind`.
QWidget *findListWindow(RecordKind kind);

// Focus to each visible combo box in turn, then to the first visible line
// edit, so the last focus lands on the first text input.
void focusFirstInput(QWidget *window);

// Opens a document or address with the desktop's associated program.
// Programs, scripts and launchers are refused; every failure is reported to
// the user. Returns whether the path was handed over.
bool shellOpen(QWidget *window, const QString &path);

// Hands a new message to the user's mail program. Returns whether it could
// be handed over (a failure is reported to the user).
bool composeMail(const QString &address, const QString &subject, const QString &body);

} // namespace tess
