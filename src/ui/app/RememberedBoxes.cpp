/*
 * Ties line edits to lists of remembered values, one list per file name. Each list is loaded once,
 * on first use, and shared by every box bound to that file. bind attaches an AutoComplete and
 * installs this object as the box's event filter. rememberAll later stores each box's text in its
 * list, and the filter reshapes Backspace and Delete while a box has selected text.
 */
#include "RememberedBoxes.h"

#include "ui/app/AutoComplete.h"
#include "core/app/Prompter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tess {

RememberedBoxes::RememberedBoxes(QObject *parent) : QObject(parent) {}

RememberedBoxes::~RememberedBoxes() = default;

RememberedValues *RememberedBoxes::listFor(const QString &fileName)
{
    // A list is created on the first request for its file and reused after that, so boxes bound to
    // one file get the same pointer.
    auto it = m_lists.find(fileName);
    if (it == m_lists.end()) {
        auto values = std::make_unique<RememberedValues>(RememberedValues::forFile(fileName));
        values->load(); // a missing file is an empty list
        it = m_lists.emplace(fileName, std::move(values)).first;
    }
    return it->second.get();
}

const RememberedValues *RememberedBoxes::list(const QString &fileName) const
{
    const auto it = m_lists.find(fileName);
    // Unlike listFor, list() never loads anything: it returns null for a file that was never bound
    // or remembered.
    return it == m_lists.end() ? nullptr : it->second.get();
}

void RememberedBoxes::bind(QLineEdit *box, const QString &fileName)
{
    new AutoComplete(box, listFor(fileName));
    box->installEventFilter(this);
    m_boxes.append({box, fileName});
}

void RememberedBoxes::remember(const QString &fileName, const QString &text)
{
    // A failed write produces a warning that names the list's file path.
    if (!listFor(fileName)->remember(text))
        Prompter::instance().warn(QStringLiteral("The list of remembered values could not be written: ")
                                  + listFor(fileName)->filePath());
}

void RememberedBoxes::rememberAll()
{
    // Boxes are visited in bind order, and a shared file is written once for each box bound to it.
    for (const auto &[box, file] : std::as_const(m_boxes))
        remember(file, box->text());
}

bool RememberedBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *box = qobject_cast<QLineEdit *>(watched);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Only editable boxes with selected text get the special keys. Everything else goes to the
    // default handling.
    if (!box || box->isReadOnly() || !box->hasSelectedText())
        return QObject::eventFilter(watched, event);
    const int caret = box->cursorPosition();
    if (key == Qt::Key_Backspace) {
        // Through del(), so the completion sees an edit that shrank the text.
        box->setSelection(qMax(0, caret - 1), box->text().size());
        box->del();
        return true;
    }
    // Delete with the caret at 0 falls through, so a selection at the start is deleted normally.
    if (key == Qt::Key_Delete && caret > 0) {
        box->selectAll();
        box->del();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
