/*
 * A yellow bar that listens to LiveChanges and, when a change to the edited record arrives, tells
 * who changed or deleted it and when. take reduces each batch to the last entry for the editor's
 * table and key and hands its text to tell. tell sets the label and whether Reload shows, then
 * adds the bar to the top of the window's layout the first time it appears. Reload and Keep mine
 * hide the bar and leave the rest to the editor.
 */
#include "LiveChangeBar.h"

#include "RecordEditor.h"

#include "core/app/Prompter.h"
#include "core/live/LiveChanges.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace tess {

LiveChangeBar::LiveChangeBar(RecordEditor &editor, QWidget *window) : QFrame(window), m_editor(editor)
{
    setObjectName(QStringLiteral("liveChangeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xC2));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblLiveChange"));
    m_reload = new QPushButton(QStringLiteral("Reload"), this);
    m_reload->setObjectName(QStringLiteral("cmdLiveReload"));
    m_reload->setAccessibleName(QStringLiteral("Reload"));
    m_reload->setAutoDefault(false);
    m_keep = new QPushButton(QStringLiteral("Keep mine"), this);
    m_keep->setObjectName(QStringLiteral("cmdLiveKeep"));
    m_keep->setAccessibleName(QStringLiteral("Keep mine"));
    m_keep->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_reload);
    layout->addWidget(m_keep);
    hide();
    connect(m_reload, &QPushButton::clicked, this, &LiveChangeBar::reload);
    connect(m_keep, &QPushButton::clicked, this, &LiveChangeBar::keepMine);
    // Every batch, whatever records it concerns, reaches take for as long as the bar lives; take
    // does the filtering.
    connect(&LiveChanges::instance(), &LiveChanges::changed, this, &LiveChangeBar::take);
}

QString LiveChangeBar::textFor(const ChangeEntry &entry)
{
    // Only the time of day is shown, in the locale's short format.
    const QString time = QLocale().toString(entry.at.time(), QLocale::ShortFormat);
    const bool deleted = entry.kind == ChangeKind::Delete;
    // Another tool wrote without saying who.
    if (entry.user.isEmpty())
        return (deleted ? QStringLiteral("Deleted at %1") : QStringLiteral("Changed at %1")).arg(time);
    return (deleted ? QStringLiteral("Deleted by %1 at %2") : QStringLiteral("Changed by %1 at %2")).arg(entry.user, time);
}

QString LiveChangeBar::text() const { return m_text->text(); }

void LiveChangeBar::take(const ChangeEntries &entries)
{
    const qint64 key = m_editor.recordKey();
    if (key <= 0)
        return; // a new record: nobody else knows it yet
    // Only the latest entry for this table and key counts; earlier ones in the same batch are
    // superseded by it.
    const ChangeEntry *last = lastChangeOfRecord(entries, recordKindInfo(m_editor.kind()).table, key);
    if (!last)
        return;
    // A deletion never offers Reload, as there is no stored record left to read; neither does an
    // editor that cannot reload.
    tell(textFor(*last), last->kind != ChangeKind::Delete && m_editor.canReload());
}

void LiveChangeBar::tell(const QString &text, bool reloadable)
{
    m_text->setText(text);
    setAccessibleName(text);
    m_reload->setVisible(reloadable);
    showInWindow();
}

void LiveChangeBar::showInWindow()
{
    QWidget *window = parentWidget();
    // The window's layout is built after the editor hands over its OK
    // button: the bar joins it on its first showing.
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout()); box && box->indexOf(this) < 0)
        box->insertWidget(0, this);
    else if (!window->layout())
        setGeometry(0, 0, window->width(), sizeHint().height());
    show();
    raise();
}

void LiveChangeBar::reload()
{
    // The question comes only when the editor has unsaved edits; answering No leaves the bar and
    // the edits as they are.
    if (m_editor.isDirty()
        && !Prompter::instance().askYesNo(QStringLiteral("Discard your changes and load the record as it is stored now?"),
                                          m_editor.editorWindow()->windowTitle()))
        return;
    hide();
    m_editor.reloadRecord();
}

void LiveChangeBar::keepMine()
{
    // A record deleted meanwhile has nothing to keep the values over: OK
    // tells so and offers to save them as a new record.
    m_editor.keepMine();
    hide();
}

} // namespace tess
