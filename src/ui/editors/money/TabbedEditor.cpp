/*
 * Implements the shared base of tabbed record editors: it builds the button row, reads one row of
 * the kind's table into m_rs, and tracks edits through the enabled state of OK, which isDirty
 * reads back. A subclass builds its pages with buttonRow, addRecordLine and createGroupLists, then
 * loads with openRecord, loadGroups and finishLoading, or failLoading; edits arriving before
 * finishLoading sets m_loaded are ignored. Its save() checks with refuse and nameGiven, then calls
 * saveRecordAndRows, which writes the record and the related rows in one transaction. OK and
 * Cancel both end in save().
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
#include "core/data/InsertProtocol.h"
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
    setWindowTitle(QStringLiteral("New") + recordKindInfo(kind).caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // OK doubles as the dirty flag, so it starts disabled and only markDirty enables it.
    m_ok->setEnabled(false);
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
    // textEdited fires for user typing only, not for setText, so filling the box while loading
    // does not mark the record.
    connect(box, &QLineEdit::textEdited, this, &TabbedEditor::markRecordDirty);
    return box;
}

void TabbedEditor::createGroupLists(QWidget *parent)
{
    m_category = new QComboBox(parent);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_type = new QComboBox(parent);
    m_type->setObjectName(QStringLiteral("cmbType"));
    // activated fires only on a user's choice, not when chooseGroup sets the index during loading.
    connect(m_category, &QComboBox::activated, this, &TabbedEditor::markRecordDirty);
    connect(m_type, &QComboBox::activated, this, &TabbedEditor::markRecordDirty);
}

DataGateway *TabbedEditor::gateway()
{
    const auto &env = ListEnvironment::instance();
    // The environment's hooks are optional; an unset gateway hook yields nullptr and an unset user
    // hook yields key 0.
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
    // A negative right number or an unset rights hook both count as no right.
    return right >= 0 && env.rights && env.rights().has(Rights::Right(right));
}

bool TabbedEditor::openRecord()
{
    m_loaded = false;
    DataGateway *gw = gateway();
    if (!gw)
        return false;
    // For a new record the key is 0, so the query asks for PKey=0 and is expected to return no
    // rows.
    const DataStatus st = gw->openRecordset(
        m_rs, QStringLiteral("select * from ") + recordKindInfo(kind()).table + QStringLiteral(" where PKey=") + QString::number(m_request.key));
    if (!st) {
        failLoading(st);
        return false;
    }
    // Key 0, or a key whose row is gone, starts a new row carrying the category and type presets.
    if (m_request.key == 0 || m_rs.recordCount() == 0) {
        m_rs.addNew();
        m_rs.setValue(QStringLiteral("Categories"), m_request.presets.category);
        m_rs.setValue(QStringLiteral("cType"), m_request.presets.type);
    } else {
        m_rs.moveFirst();
    }
    return true;
}

bool TabbedEditor::isNewRecord() const
{
    // Index -1 means no current row; a row in New state was added by addNew and is not yet saved.
    return m_rs.currentRowIndex() >= 0 && m_rs.rows()[size_t(m_rs.currentRowIndex())].state == RowState::New;
}

void TabbedEditor::loadGroups(const QString &groupTable, const QString &typeTable)
{
    // The same steps for both lists: fill from its table, then select the record's value of its
    // field.
    for (const auto &[box, table, field] : {std::tuple{m_category, groupTable, QStringLiteral("Categories")},
                                            std::tuple{m_type, typeTable, QStringLiteral("cType")}}) {
        const DataStatus st = fillGroupCombo(box, *gateway(), table);
        // A failed fill is reported but the loop goes on, so the other list is still filled and
        // chosen.
        if (!st)
            Prompter::instance().failure(st);
        // A null or non-numeric field becomes 0.
        chooseGroup(box, wholeOrZero(m_rs.value(field)));
    }
}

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
    // Set only after the read-only pass and caption update, and OK is disabled again after it, so
    // nothing done while loading counts as an edit.
    m_loaded = true;
    m_ok->setEnabled(false);
}

void TabbedEditor::failLoading(const DataStatus &status)
{
    Prompter::instance().error(status.text());
    m_loaded = false;
    // Read only, so markDirty can never enable OK after a failed load.
    m_readOnly = true;
    m_ok->setEnabled(false);
}

void TabbedEditor::markDirty()
{
    if (m_loaded && !m_readOnly)
        m_ok->setEnabled(true);
}

void TabbedEditor::markRecordDirty()
{
    if (!m_loaded)
        return;
    m_recordEdited = true;
    markDirty();
}

void TabbedEditor::setClean()
{
    m_ok->setEnabled(false);
}

bool TabbedEditor::isDirty() const
{
    // No separate flag: the window is dirty exactly while OK is enabled.
    return m_ok->isEnabled();
}

void TabbedEditor::updateCaption()
{
    const QString name = m_name ? m_name->text() : QString();
    // For example a name box holding "Cash" gives "Cash" followed by the kind's caption; an empty
    // box or no box gives "New" followed by it.
    setWindowTitle((name.isEmpty() ? QStringLiteral("New") : name) + recordKindInfo(kind()).caption);
}

bool TabbedEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().message(message, QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus)
        focus->setFocus();
    // Cleared so that callers of save() see that this save did not happen; saveRecordAndRows sets
    // it on success.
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
    if (!m_name->text().trimmed().isEmpty())
        return true;
    refuse(message, m_name);
    // A blank name also disables OK, on top of the refusal.
    setClean();
    return false;
}

bool TabbedEditor::saveRecordAndRows(const std::function<void(Recordset &)> &write,
                                     const std::function<DataStatus(DataGateway &, int key)> &related)
{
    DataGateway *gw = gateway();
    if (!gw)
        return false;
    // Decides below whether the record itself must be written, since page rows alone do not need
    // it.
    const bool isNew = isNewRecord();
    // Field writes may throw DataError; it is reported and nothing reaches the database, because
    // no transaction has begun yet.
    try {
        write(m_rs);
        m_rs.setValue(QStringLiteral("cType"), chosenGroup(m_type));
        m_rs.setValue(QStringLiteral("Categories"), chosenGroup(m_category));
    } catch (const DataError &e) {
        Prompter::instance().error(DataStatus::failure(e.number(), e.description()).text());
        return false;
    }
    // saveRecord receives this key's address; whatever it holds afterwards is passed to related
    // and kept as the request key.
    int key = int(m_request.key);
    DataStatus st;
    {
        // The record and the rows of its pages are kept together or not at
        // all; a refused save leaves every edit on screen for another OK.
        DataGateway::Transaction unit(*gw);
        st = unit.status();
        // An existing record whose own fields were not edited is not rewritten, but its page rows
        // are still saved.
        if (st && (isNew || m_recordEdited))
            st = InsertProtocol::saveRecord(*gw, m_rs, recordKindInfo(kind()).table.toLower(), userKey(), &key);
        if (st)
            st = related(*gw, key);
        // Commit runs only when every step succeeded; otherwise the unit leaves scope uncommitted.
        if (st)
            st = unit.commit();
    }
    if (!st) {
        // A failure that was already reported is not reported again; if the user chooses Reload,
        // loadRecord reads the record afresh.
        if (!st.reported && reportSaveFailure(st, windowTitle()) == SaveFailureChoice::Reload)
            loadRecord();
        return false;
    }
    m_request.key = key;
    // The chosen groups become the presets that openRecord uses when it starts a new record.
    m_request.presets.category = chosenGroup(m_category);
    m_request.presets.type = chosenGroup(m_type);
    m_recordEdited = false;
    notifyList();
    setClean();
    m_saved = true;
    return true;
}

void TabbedEditor::accept()
{
    // The dialog closes only when the subclass's save succeeds; a refusal keeps it open with its
    // edits.
    if (save())
        QDialog::accept();
}

void TabbedEditor::reject()
{
    // Cancel and the frame's close button both come here.
    closeAsking([this] { return save(); });
}

} // namespace tess
