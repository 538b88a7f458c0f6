/*
 * Builds the shared tab dialog for editors with a name box and category and type lists, and
 * implements their loading, checking and saving steps on top of RecordEditor. A subclass's
 * loadRecord calls opened, then loadGroups and its own filling, and finally finishLoading, which
 * sets the read-only state and leaves the editor clean; failLoading leaves it read only instead.
 * User edits in the name box and the group lists reach markRecordDirty, which ignores them while
 * m_loaded is false. A subclass's save checks with nameGiven and refuse, then calls saveRecord,
 * which wraps saveInUnit with loadRecord as the reload.
 */
#include "TabbedEditor.h"

#include "ui/widgets/GroupCombo.h"

#include "ui/app/FormFont.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

TabbedEditor::TabbedEditor(RecordKind kind, QWidget *parent)
    : QDialog(parent)
    , RecordEditor(kind)
{
    setObjectName(recordKindInfo(kind).editorWindow);
    // The title starts as "New" plus the caption until updateCaption uses the name.
    setWindowTitle(QStringLiteral("New") + recordKindInfo(kind).caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    setOkButton(m_ok);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_help = new QPushButton(QStringLiteral("&Help"), this);
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    m_print = new QToolButton(this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setText(QStringLiteral("Print"));
    m_print->setToolTip(QStringLiteral("Print report"));
    m_print->setAccessibleName(QStringLiteral("Print report"));
    connect(m_ok, &QPushButton::clicked, this, &TabbedEditor::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TabbedEditor::reject);
    connect(m_help, &QPushButton::clicked, this,
            [this] { HelpWindow::showContext(HelpWindow::contextOf(this)); });
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
}

// Each call creates a new layout over the same buttons, for the subclass to add to its own layout.
QHBoxLayout *TabbedEditor::buttonRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(m_print);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addWidget(m_help);
    return row;
}

QLineEdit *TabbedEditor::addRecordLine(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    // textEdited fires only for user typing, not for setText, so loading values in code marks
    // nothing.
    connect(box, &QLineEdit::textEdited, this, &TabbedEditor::markRecordDirty);
    return box;
}

void TabbedEditor::createGroupLists(QWidget *parent)
{
    m_category = new QComboBox(parent);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_type = new QComboBox(parent);
    m_type->setObjectName(QStringLiteral("cmbType"));
    // activated fires only on the user's choice, not on a change of index made in code.
    connect(m_category, &QComboBox::activated, this, &TabbedEditor::markRecordDirty);
    connect(m_type, &QComboBox::activated, this, &TabbedEditor::markRecordDirty);
}

DataGateway *TabbedEditor::gateway()
{
    const auto &env = ListEnvironment::instance();
    // Each environment hook is checked before it is called; without a gateway hook the result is
    // nullptr.
    return env.gateway ? env.gateway() : nullptr;
}

int TabbedEditor::userKey()
{
    const auto &env = ListEnvironment::instance();
    return env.currentUser ? env.currentUser().userKey : 0;
}

bool TabbedEditor::hasRight(int right)
{
    const auto &env = ListEnvironment::instance();
    // A negative right and a missing rights hook both count as no right.
    return right >= 0 && env.rights && env.rights().has(Rights::Right(right));
}

bool TabbedEditor::opened(const DataStatus &status)
{
    // Clearing m_loaded makes the filling that follows mark no edits.
    m_loaded = false;
    if (!status) {
        failLoading(status);
        return false;
    }
    return true;
}

void TabbedEditor::loadGroups(const QString &groupTable, const QString &typeTable, int category, int type)
{
    for (const auto &[box, table, group] : {std::tuple{m_category, groupTable, category},
                                            std::tuple{m_type, typeTable, type}}) {
        // A failing fill is shown, but the group is still chosen and the loop goes on to the type
        // list.
        const DataStatus st = fillGroupCombo(box, *gateway(), table);
        if (!st)
            Prompter::instance().failure(st);
        chooseGroup(box, group);
    }
}

int TabbedEditor::chosenCategory() const { return chosenGroup(m_category); }
int TabbedEditor::chosenType() const { return chosenGroup(m_type); }

void TabbedEditor::finishLoading(bool editRight)
{
    updateCaption();
    applyFormFont(this);
    m_tabs->setCurrentIndex(0);
    m_recordEdited = false;
    m_readOnly = !editRight;
    if (m_readOnly) {
        makeFormReadOnly(this);
        for (EditGrid *grid : findChildren<EditGrid *>())
            grid->setCellLocked(true);
    }
    // OK may be enabled only with the right; setClean then keeps it disabled until the first edit.
    setEditAllowed(!m_readOnly);
    // m_loaded is set only after all filling is done, so only later user edits count.
    m_loaded = true;
    setClean();
}

void TabbedEditor::failLoading(const DataStatus &status)
{
    Prompter::instance().failure(status); // nothing when already told
    m_loaded = false;
    // After a failed load the window stays read only and no edit can enable OK.
    m_readOnly = true;
    setEditAllowed(false);
}

void TabbedEditor::markDirty()
{
    if (m_loaded)
        RecordEditor::markDirty();
}

void TabbedEditor::markRecordDirty()
{
    if (!m_loaded)
        return;
    // Besides marking the editor dirty, this records that the record's own fields changed;
    // finishLoading and saveRecord clear it again.
    m_recordEdited = true;
    markDirty();
}

void TabbedEditor::updateCaption()
{
    const QString name = m_name ? m_name->text() : QString();
    // For example, an empty name gives "New" followed by the kind's caption.
    setWindowTitle((name.isEmpty() ? QStringLiteral("New") : name) + recordKindInfo(kind()).caption);
}

bool TabbedEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().message(message, QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus)
        focus->setFocus();
    // A refused save leaves the record counted as not saved.
    m_saved = false;
    return false;
}

bool TabbedEditor::refuseOnPage(const DataStatus &status, QWidget *page, QWidget *focus)
{
    m_tabs->setCurrentWidget(page);
    return refuse(status.description, focus);
}

bool TabbedEditor::nameGiven(const QString &message)
{
    // A name made only of spaces counts as blank.
    if (!m_name->text().trimmed().isEmpty())
        return true;
    refuse(message, m_name);
    // OK is disabled again until the next edit.
    setClean();
    return false;
}

bool TabbedEditor::saveRecord(const SaveWork &work)
{
    DataGateway *gw = gateway();
    // Without a gateway the save fails at once; Reload after a failure reads the record again
    // through loadRecord.
    if (!gw || !saveInUnit(*gw, work, [this] { loadRecord(); }))
        return false;
    // The groups are taken only after a successful save, so the caller reads what was actually
    // stored.
    setSavedGroups(chosenGroup(m_category), chosenGroup(m_type));
    m_recordEdited = false;
    return true;
}

void TabbedEditor::accept()
{
    // The window closes only when every check and the save succeeded.
    if (save())
        QDialog::accept();
}

void TabbedEditor::reject()
{
    // Cancel and the frame's close button both come here.
    closeAsking([this] { return save(); });
}

} // namespace tess
