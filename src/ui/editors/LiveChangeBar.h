#pragma once

#include "core/live/ChangeEntry.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace tess {

class RecordEditor;

// The bar an editor shows when another program changed or deleted the
// record it edits: who and when, Reload (read the record as stored, after
// asking when there are unsaved edits) and Keep mine (go on; OK may then
// meet the conflict). It sits at the top of the editor's window, hidden
// until such a change arrives.
class LiveChangeBar : public QFrame
{
    Q_OBJECT
public:
    LiveChangeBar(RecordEditor &editor, QWidget *window);

    // "Changed by USER at TIME", "Deleted by USER at TIME".
    static QString textFor(const ChangeEntry &entry);

    QString text() const;
    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *keepButton() const { return m_keep; }

private:
    void take(const ChangeEntries &entries);
    void reload();
    void showInWindow();

    RecordEditor &m_editor;
    QLabel *m_text;
    QPushButton *m_reload;
    QPushButton *m_keep;
};

} // namespace tess
