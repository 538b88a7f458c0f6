/*
 * Shared window helpers: the save-or-discard question and the editor close flow built on it,
 * searches for open windows, first-field focus, and handing paths and mail to desktop programs.
 * Every message goes through Prompter::instance(), so the same code asks through whatever prompter
 * is installed. The close flow asks confirmSave only when there are unsaved edits, and it calls
 * the caller's save function only on Yes. Window searches cover visible top-level widgets and the
 * sub-windows of their MDI areas.
 */
#include "WindowRoutines.h"

#include "core/app/MailLink.h"
#include "core/app/Prompter.h"
#include "core/app/ShellOpenPolicy.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace tess {

Prompter::Answer confirmSave()
{
    return Prompter::instance().question(QStringLiteral("Save or don't save?"), QStringLiteral("Save or not "),
                                         Prompter::Buttons::YesNoCancel, Prompter::Icon::Question,
                                         Prompter::Answer::No);
}

bool askYesNo(const QString &prompt)
{
    // Uses the same title as confirmSave whatever the prompt. Only Yes returns true, so No, Escape
    // and a closed box all read as no.
    return Prompter::instance().question(prompt, QStringLiteral("Save or not "), Prompter::Buttons::YesNo,
                                         Prompter::Icon::Question, Prompter::Answer::No)
        == Prompter::Answer::Yes;
}

EditorClose askBeforeClose(QWidget *window, bool dirty, const std::function<bool()> &save)
{
    if (!dirty)
        return EditorClose::Close;
    // The question is about this window: it comes to the front first.
    window->raise();
    window->activateWindow();
    switch (confirmSave()) {
    case Prompter::Answer::Yes:
        // A refused save keeps the window open, so the edits are not lost.
        return save() ? EditorClose::Saved : EditorClose::StayOpen;
    case Prompter::Answer::No:
        return EditorClose::Close;
    default: // Cancel or Escape: back to the edits
        return EditorClose::StayOpen;
    }
}

void rejectEditor(QDialog &editor, bool dirty, const std::function<bool()> &save, bool &saved)
{
    const EditorClose close = askBeforeClose(&editor, dirty, save);
    if (close == EditorClose::StayOpen)
        return;
    // Written only when the dialog really closes; on StayOpen the caller's flag keeps its earlier
    // value.
    saved = close == EditorClose::Saved;
    // The base class's reject: the editor's own override is the caller.
    editor.QDialog::reject();
}

QWidget *findOpenWindow(const std::function<bool(QWidget *)> &matches)
{
    // Hidden top-level windows are skipped. Each visible one is tested itself before the
    // sub-windows of its MDI areas, so the first hit in Qt's top-level order wins, and a top-level
    // match is found before that window's sub-windows.
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (!top->isVisible())
            continue;
        if (matches(top))
            return top;
        for (QMdiArea *area : top->findChildren<QMdiArea *>())
            for (QMdiSubWindow *sub : area->subWindowList())
                if (sub->widget() && matches(sub->widget()))
                    return sub->widget();
    }
    return nullptr;
}

QWidget *findListWindow(RecordKind kind)
{
    // List windows share one object name and carry their kind's name as tag.
    const RecordKindInfo &info = recordKindInfo(kind);
    if (!info.hasList())
        return nullptr;
    return findOpenWindow([&](QWidget *w) {
        return w->objectName() == info.listWindow && w->property("tag").toString() == info.name;
    });
}

void focusFirstInput(QWidget *window)
{
    if (!window)
        return;
    for (QComboBox *combo : window->findChildren<QComboBox *>())
        if (combo->isVisible())
            combo->setFocus();
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // A combo box's own editor is not a text box of the window.
        if (edit->isVisible() && !qobject_cast<QComboBox *>(edit->parentWidget())) {
            edit->setFocus();
            // Stops at the first visible text box so later ones cannot take the focus from it.
            break;
        }
    }
}

// The window argument is not used. The policy decides first, and only a URL it allows reaches the
// desktop.
bool shellOpen(QWidget *, const QString &path)
{
    const ShellOpenPolicy::Decision d = ShellOpenPolicy::check(path);
    if (!d.allowed) {
        Prompter::instance().warn(d.reason, QStringLiteral("Open"));
        return false;
    }
    if (!QDesktopServices::openUrl(d.url)) {
        Prompter::instance().warn(QStringLiteral("No program could open \"%1\".").arg(path), QStringLiteral("Open"));
        return false;
    }
    return true;
}

bool composeMail(const QString &address, const QString &subject, const QString &body)
{
    const QUrl url = MailLink::compose(address, subject, body);
    // An invalid URL from MailLink and a refused hand-over get the same message.
    if (!url.isValid() || !QDesktopServices::openUrl(url)) {
        Prompter::instance().warn(QStringLiteral("No mail program could be started for %1.").arg(address),
                                  QStringLiteral("Send Email"));
        return false;
    }
    return true;
}

} // namespace tess
