#pragma once

#include "core/live/ChangeEntry.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace tess {

class RecordEditor;

// The bar an editor shows when another program changed or deleted the
// record it edits: who and when, Reload (read the record as stored, after
// asking when there are unsaved edits) and Keep mine (OK then writes the
// values on screen over the record as it is stored now). It sits at the
// top of the editor's window, hidden until such a change arrives or a save
// meets one.
class LiveChangeBar : public QFrame
{
    Q_OBJECT
public:
    LiveChangeBar(RecordEditor &editor, QWidget *window);

    // "Changed by USER at TIME", "Deleted by USER at TIME".
    static QString textFor(const ChangeEntry &entry);

    // Shows the bar with `text`; Reload only where `reloadable`.
    void tell(const QString &text, bool reloadable);

    QString text() const;
    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *keepButton() const { return m_keep; }

private:
    void take(const ChangeEntries &entries);
    void reload();
    void keepMine();
    void showInWindow();

    RecordEditor &m_editor;
    QLabel *m_text;
    QPushButton *m_reload;
    QPushButton *m_keep;
};

} // namespace tess
