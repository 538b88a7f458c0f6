/*
 * Edits one document record in a dialog. loadRecord reads the record through m_store into
 * m_record, fills the boxes, date boxes, lookup combos and link boxes, loads the pages, and then
 * decides whether the user may edit. m_loaded stays false while the boxes are filled, so the
 * change signals wired in connectChanges do not mark the record dirty. save builds a record from
 * the screen with shownRecord, checks the dates, the store's refusals and the grid cells, then
 * saves the document with its pages in one unit. Without the edit right the window turns read-only
 * and OK only closes it.
 */
#include "DocumentEditor.h"

#include "DocumentEditorHooks.h"
#include "ui/widgets/DateBox.h"

#include "ui/app/FormFont.h"
#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/document/LinkNames.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/picker/PickerWindow.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

namespace {

const QString kKind = QStringLiteral("Document");

} // namespace

DocumentEditor::DocumentEditor(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::Document)
{
    setObjectName(QStringLiteral("DocumentEdit"));
    setWindowTitle(QStringLiteral("Document"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildUi();
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::connectChanges()
{
    // textEdited and activated fire only on user action. textChanged of notes and history also
    // fires on setPlainText, which markDirty ignores while m_loaded is false.
    for (QLineEdit *e : {m_name, m_subject, m_emailFrom, m_emailTo, m_emailReplyTo})
        connect(e, &QLineEdit::textEdited, this, &DocumentEditor::markDirty);
    for (DateBox *d : {m_dateCreate, m_dateRec, m_dateRepl})
        connect(d, &DateBox::edited, this, &DocumentEditor::markDirty);
    for (QComboBox *c : {m_category, m_type, m_replyStatus, m_priority, m_status, m_materialKind, m_moneyKind})
        connect(c, &QComboBox::activated, this, &DocumentEditor::markDirty);
    for (QPlainTextEdit *t : {m_notes, m_history})
        connect(t, &QPlainTextEdit::textChanged, this, &DocumentEditor::markDirty);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &name) { setWindowTitle(name + QStringLiteral(" - Document")); });
    // Posts an F1 key press to the dialog itself, so Help goes the same way as pressing F1.
    connect(m_help, &QPushButton::clicked, this, [this] {
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    });
    // The kinds are rebuilt on entering the material or money tab, as well as after each link
    // change.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_tabs->currentWidget()->objectName() == QLatin1String("material")
            || m_tabs->currentWidget()->objectName() == QLatin1String("money"))
            rebuildKinds();
    });
}

// No selection (index -1) reads as 0.
qint64 DocumentEditor::comboValue(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
}

// Without a current-user function nobody may edit, and an administrator always may. Anyone else
// needs a rights function that grants DocumentEdit.
bool DocumentEditor::mayEdit() const
{
    const auto &env = ListEnvironment::instance();
    if (!env.currentUser)
        return false;
    const CurrentUser user = env.currentUser();
    if (user.isAdministrator())
        return true;
    return env.rights && env.rights().has(Rights::DocumentEdit);
}

// A read failure is only reported; the combo stays as fillCodeCombo left it.
void DocumentEditor::fillLookupList(QComboBox *box, const QString &table, const QString &textField)
{
    if (const DataStatus st = fillCodeCombo(box, *m_gateway, table, textField); !st)
        Prompter::instance().failure(st);
}

// A value not in the list gives index -1, which clears the selection and reads back as 0 through
// comboValue.
void DocumentEditor::selectData(QComboBox *box, qint64 value) { box->setCurrentIndex(box->findData(value)); }

void DocumentEditor::loadRecord()
{
    // Cleared first so that signals fired while the boxes are filled do not count as edits.
    // Without a gateway the editor stays unloaded, and save returns false.
    m_loaded = false;
    const auto &env = ListEnvironment::instance();
    m_gateway = env.gateway ? env.gateway() : nullptr;
    if (!m_gateway)
        return;
    DocumentStore::Presets presets;
    presets.project = m_request.presets.project;
    presets.task = m_request.presets.task;
    presets.companyFrom = m_request.presets.companyFrom;
    presets.personFrom = m_request.presets.personFrom;
    presets.category = int(m_request.presets.category);
    presets.type = int(m_request.presets.type);
    // A failed load is reported and disables the whole window.
    const DataStatus st = m_store.load(*m_gateway, m_request.key, presets, today().date(), &m_record);
    if (!st) {
        Prompter::instance().failure(st);
        setEnabled(false);
        return;
    }
    // A new record is handled under key 0.
    if (m_store.isNew())
        m_request.key = 0;

    m_name->setText(m_record.name);
    m_subject->setText(m_record.subject);
    m_emailFrom->setText(m_record.emailFrom);
    m_emailTo->setText(m_record.emailTo);
    m_emailReplyTo->setText(m_record.emailReplyTo);
    m_notes->setPlainText(m_record.notes);
    m_history->setPlainText(m_record.history);
    loadDates();
    loadLinks();

    fillGroupComboOrTell(m_category, *m_gateway, QStringLiteral("DocumentGroup"));
    fillGroupComboOrTell(m_type, *m_gateway, QStringLiteral("DocumentType"));
    fillLookupList(m_status, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"));
    fillLookupList(m_priority, QStringLiteral("Priority"), QStringLiteral("PriorityDesc"));
    fillLookupList(m_replyStatus, QStringLiteral("StatusRepl"), QStringLiteral("ReplDesc"));
    // The status list repeats the status combo's entries with their data, so it must be filled
    // after the combo.
    m_statusList->clear();
    for (int i = 0; i < m_status->count(); ++i) {
        auto *item = new QListWidgetItem(m_status->itemText(i), m_statusList);
        item->setData(Qt::UserRole, m_status->itemData(i));
    }
    // Values can be selected only after their combos are filled.
    selectData(m_status, m_record.status);
    selectData(m_replyStatus, m_record.replyStatus);
    selectData(m_priority, m_record.priority);
    selectData(m_category, m_record.category);
    selectData(m_type, m_record.type);

    loadPages();

    setWindowTitle(m_name->text() + QStringLiteral(" - Document"));
    applyFormFont(this);
    m_email->setEnabled(bool(DocumentEditorHooks::instance().sendEmail));
    // Edit rights are decided after the fill. If the window is already active, its activation
    // change has passed, so it turns read-only here.
    m_readOnly = !mayEdit();
    m_loaded = true;
    setEditAllowed(!m_readOnly);
    setClean();
    if (m_readOnly && isActiveWindow())
        turnReadOnly();
}

void DocumentEditor::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Without the edit right the window turns read-only when it is
    // activated (it can still be read, printed and closed).
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded && m_readOnly)
        turnReadOnly();
}

void DocumentEditor::turnReadOnly()
{
    makeFormReadOnly(this);
    // The grids open their own cell editors: locked, they open none.
    for (EditGrid *grid : {m_files, m_assign, m_material, m_money, m_children})
        grid->setCellLocked(true);
    m_print->setEnabled(true);
    setEditAllowed(false);
}

void DocumentEditor::loadDates()
{
    m_dateCreate->setDate(m_record.created);
    m_dateRec->setDate(m_record.received);
    m_dateRepl->setDate(m_record.replied);
}

void DocumentEditor::loadLinks()
{
    showLink(CompanyFrom, m_record.companyFrom);
    showLink(CompanyTo, m_record.companyTo);
    showLink(PersonFrom, m_record.personFrom);
    showLink(PersonTo, m_record.personTo);
    showLink(Project, m_record.project);
    showLink(ParentDocument, m_record.parent);
    showLink(Task, m_record.task);
}

// Looks up the display name by the link's kind; LinkCount looks up nothing. A read failure is
// reported, but the box is still set to whatever name came back. A key of 0 or less is stored as
// 0, which linkKey reads as no link.
void DocumentEditor::showLink(Link link, qint64 key)
{
    DataStatus st;
    QString name;
    switch (link) {
    case CompanyFrom:
    case CompanyTo:
        name = LinkNames::company(*m_gateway, key, &st);
        break;
    case PersonFrom:
    case PersonTo:
        name = LinkNames::person(*m_gateway, key, &st);
        break;
    case Project:
        name = LinkNames::project(*m_gateway, key, &st);
        break;
    case Task:
        name = LinkNames::task(*m_gateway, key, &st);
        break;
    case ParentDocument:
        name = LinkNames::document(*m_gateway, key, &st);
        break;
    case LinkCount:
        break;
    }
    if (!st)
        Prompter::instance().failure(st);
    m_links[link].box->setText(name);
    m_links[link].box->setProperty("key", key > 0 ? key : qint64(0));
}

qint64 DocumentEditor::linkKey(Link link) const { return m_links[link].box->property("key").toLongLong(); }

// Uses the hook's picker when one is set, otherwise PickerWindow::pick, and the ReminderPause
// lives only while the picker is open. A cancelled pick (0 or less) or the current key changes
// nothing.
void DocumentEditor::chooseLink(Link link)
{
    const LinkBox &b = m_links[link];
    const qint64 current = linkKey(link);
    auto pick = DocumentEditorHooks::instance().pick;
    if (!pick)
        pick = &PickerWindow::pick;
    qint64 chosen = 0;
    {
        ReminderPause pause;
        chosen = pick(b.kind, current, b.button, b.section);
    }
    if (chosen <= 0 || chosen == current)
        return;
    // A parent document is checked against this document before it is shown. A refusal warns and a
    // read failure reports, and either one leaves the link as it was.
    if (link == ParentDocument) {
        DataStatus st;
        if (const QString refused = DocumentStore::parentRefusal(*m_gateway, m_request.key, chosen, &st); !refused.isEmpty()) {
            Prompter::instance().warn(refused);
            return;
        }
        if (!st) {
            Prompter::instance().failure(st);
            return;
        }
    }
    showLink(link, chosen);
    // Choosing a task also links the task's project when it has one; a read failure keeps the
    // project already shown.
    if (link == Task) {
        DataStatus st;
        const qint64 project = LinkNames::projectOfTask(*m_gateway, chosen, &st);
        if (!st)
            Prompter::instance().failure(st);
        else if (project > 0)
            showLink(Project, project);
    }
    rebuildKinds();
    markDirty();
}

// Clearing a linked box by hand removes the link: a box holding only spaces with key 42 ends with
// key 0 and no text. A box that still has text, or that has no key, changes nothing.
void DocumentEditor::linkEdited(Link link)
{
    LinkBox &b = m_links[link];
    if (!b.box->text().trimmed().isEmpty() || linkKey(link) == 0)
        return;
    b.box->setProperty("key", qint64(0));
    b.box->clear();
    rebuildKinds();
    markDirty();
}

// Enter or Return in the sender person box opens its picker unless the window is read-only, and
// the key is consumed so it goes no further.
bool DocumentEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_links[PersonFrom].box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_readOnly) {
            chooseLink(PersonFrom);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DocumentEditor::markDirty()
{
    // Loading and a read-only window make no edits.
    if (m_loaded && !m_readOnly)
        RecordEditor::markDirty();
}

// Switches to the first tab before focusing the given input, clears m_saved and returns false, so
// save can return it directly.
bool DocumentEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().message(message, QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus) {
        m_tabs->setCurrentIndex(0);
        focus->setFocus();
    }
    m_saved = false;
    return false;
}

DocumentRecord DocumentEditor::shownRecord() const
{
    // Starts from the loaded record, so fields without a box keep their loaded values.
    DocumentRecord r = m_record;
    r.name = m_name->text().trimmed();
    r.subject = m_subject->text();
    r.companyFrom = linkKey(CompanyFrom);
    r.companyTo = linkKey(CompanyTo);
    r.personFrom = linkKey(PersonFrom);
    r.personTo = linkKey(PersonTo);
    r.project = linkKey(Project);
    r.task = linkKey(Task);
    r.parent = linkKey(ParentDocument);
    r.created = m_dateCreate->date();
    r.received = m_dateRec->date();
    r.replied = m_dateRepl->date();
    r.type = int(comboValue(m_type));
    r.category = int(comboValue(m_category));
    r.notes = m_notes->toPlainText();
    r.history = m_history->toPlainText();
    r.emailFrom = m_emailFrom->text();
    r.emailTo = m_emailTo->text();
    r.emailReplyTo = m_emailReplyTo->text();
    r.status = int(comboValue(m_status));
    r.replyStatus = int(comboValue(m_replyStatus));
    r.priority = int(comboValue(m_priority));
    r.materialKind = int(comboValue(m_materialKind));
    r.moneyKind = int(comboValue(m_moneyKind));
    return r;
}

bool DocumentEditor::save()
{
    if (!m_loaded || !m_gateway)
        return false;
    if (m_readOnly)
        return false;
    // commitAll returns the first date box whose text is refused, if there is one.
    if (DateBox *refused = DateBox::commitAll(this))
        return refuse(refused->refusal(), refused);
    DocumentRecord record = shownRecord();
    DataStatus st;
    const QString refused = m_store.refusal(*m_gateway, record, &st);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    // A blank name is refused, and the dirty mark is cleared as well.
    if (refused == DocumentStore::blankNameMessage()) {
        refuse(refused, m_name);
        setClean();
        return false;
    }
    // Any other refusal focuses the name box for a duplicate name, and the parent document box
    // otherwise.
    if (!refused.isEmpty())
        return refuse(refused, refused == DocumentStore::sameNameMessage() ? m_name : m_links[ParentDocument].box);
    if (!checkCells())
        return false;

    const auto &env = ListEnvironment::instance();
    // Without a current-user function the save uses user key 0.
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    // The document and its pages are kept together or not at all; a
    // refused save leaves every edit on screen for another OK.
    const DocumentPages pages = shownPages();
    const bool saved = saveInUnit(
        *m_gateway,
        [&](DataGateway &gateway, qint64 *key) {
            const DataStatus done = m_store.save(gateway, &record, pages, userKey, QDateTime::currentDateTime());
            *key = record.key;
            return done;
        },
        [this] { loadRecord(); });
    if (!saved)
        return false;
    // After a saved unit the store settles on the saved record, which becomes the loaded one, and
    // the pages are reloaded from it.
    m_store.settle(record);
    m_record = record;
    setSavedGroups(record.category, record.type);
    loadPages();
    return true;
}

void DocumentEditor::accept()
{
    if (m_readOnly) {
        // Without the edit right OK only closes.
        m_saved = false;
        // Calls QDialog::reject directly, not this class's reject, so no save is asked for.
        QDialog::reject();
        return;
    }
    if (save())
        QDialog::accept();
}

void DocumentEditor::reject()
{
    // Closing goes through closeAsking, with save as the way to keep the edits.
    closeAsking([this] { return save(); });
}

} // namespace tess
