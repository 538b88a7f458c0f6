#include "DocumentEditor.h"

#include "DocumentEditorHooks.h"
#include "NullableDate.h"

#include "ui/app/FormFont.h"
#include "ui/app/MakeFormReadOnly.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/editors/document/DocumentChecks.h"
#include "core/editors/document/LinkNames.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/picker/PickerWindow.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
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
    for (QLineEdit *e : {m_name, m_subject, m_emailFrom, m_emailTo, m_emailReplyTo})
        connect(e, &QLineEdit::textEdited, this, &DocumentEditor::markDirty);
    for (QDateEdit *d : {m_dateCreate, m_dateRec, m_dateRepl})
        connect(d, &QDateEdit::dateChanged, this, &DocumentEditor::markDirty);
    for (QComboBox *c : {m_category, m_type, m_replyStatus, m_priority, m_status, m_materialKind, m_moneyKind})
        connect(c, &QComboBox::activated, this, &DocumentEditor::markDirty);
    for (QPlainTextEdit *t : {m_notes, m_history})
        connect(t, &QPlainTextEdit::textChanged, this, &DocumentEditor::markDirty);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString &name) { setWindowTitle(name + QStringLiteral(" - Document")); });
    connect(m_help, &QPushButton::clicked, this, [this] {
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_tabs->currentWidget()->objectName() == QLatin1String("material")
            || m_tabs->currentWidget()->objectName() == QLatin1String("money"))
            rebuildKinds();
    });
}

qint64 DocumentEditor::comboValue(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
}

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

void DocumentEditor::fillLookupList(QComboBox *box, const QString &sql, const QString &textField)
{
    if (const DataStatus st = fillLookupCombo(box, *m_gateway, sql, textField); !st)
        Prompter::instance().failure(st);
}

void DocumentEditor::selectData(QComboBox *box, qint64 value) { box->setCurrentIndex(box->findData(value)); }

void DocumentEditor::loadRecord()
{
    m_loaded = false;
    const auto &env = ListEnvironment::instance();
    m_gateway = env.gateway ? env.gateway() : nullptr;
    if (!m_gateway)
        return;
    const DataStatus st =
        m_gateway->openRecordset(m_rs, QStringLiteral("select * from Document where PKey=") + QString::number(m_request.key));
    if (!st) {
        Prompter::instance().failure(st);
        setEnabled(false);
        return;
    }
    const bool isNew = m_request.key == 0 || m_rs.recordCount() == 0;
    if (isNew) {
        m_request.key = 0;
        m_rs.addNew();
        if (m_request.presets.project > 0)
            m_rs.setValue(QStringLiteral("ProjectKey"), m_request.presets.project);
        if (m_request.presets.task > 0)
            m_rs.setValue(QStringLiteral("TaskKey"), m_request.presets.task);
        if (m_request.presets.companyFrom > 0)
            m_rs.setValue(QStringLiteral("CompanyFrom"), m_request.presets.companyFrom);
        if (m_request.presets.personFrom > 0)
            m_rs.setValue(QStringLiteral("PersonFrom"), m_request.presets.personFrom);
        m_rs.setValue(QStringLiteral("Categories"), m_request.presets.category);
        m_rs.setValue(QStringLiteral("cType"), m_request.presets.type);
        m_rs.setValue(QStringLiteral("Status"), 1);
    } else {
        m_rs.moveFirst();
    }

    m_storedName = nullToEmpty(m_rs.value(QStringLiteral("DocumentName")));
    m_name->setText(m_storedName);
    m_subject->setText(nullToEmpty(m_rs.value(QStringLiteral("Subject"))));
    m_emailFrom->setText(nullToEmpty(m_rs.value(QStringLiteral("EmailFrom"))));
    m_emailTo->setText(nullToEmpty(m_rs.value(QStringLiteral("EmailTo"))));
    m_emailReplyTo->setText(nullToEmpty(m_rs.value(QStringLiteral("EmailReplyTo"))));
    m_notes->setPlainText(nullToEmpty(m_rs.value(QStringLiteral("Notes"))));
    m_history->setPlainText(nullToEmpty(m_rs.value(QStringLiteral("Attachments"))));
    loadDates();
    loadLinks();

    fillGroupComboOrTell(m_category, *m_gateway, QStringLiteral("DocumentGroup"));
    fillGroupComboOrTell(m_type, *m_gateway, QStringLiteral("DocumentType"));
    fillLookupList(m_status, QStringLiteral("select * from Statusn"), QStringLiteral("StatusDesc"));
    fillLookupList(m_priority, QStringLiteral("select * from Priority"), QStringLiteral("PriorityDesc"));
    fillLookupList(m_replyStatus, QStringLiteral("select * from StatusRepl"), QStringLiteral("ReplDesc"));
    m_statusList->clear();
    for (int i = 0; i < m_status->count(); ++i) {
        auto *item = new QListWidgetItem(m_status->itemText(i), m_statusList);
        item->setData(Qt::UserRole, m_status->itemData(i));
    }
    selectData(m_status, wholeOrZero(m_rs.value(QStringLiteral("Status"))));
    selectData(m_replyStatus, wholeOrZero(m_rs.value(QStringLiteral("Replied"))));
    selectData(m_priority, wholeOrZero(m_rs.value(QStringLiteral("Priority"))));
    selectData(m_category, wholeOrZero(m_rs.value(QStringLiteral("Categories"))));
    selectData(m_type, wholeOrZero(m_rs.value(QStringLiteral("cType"))));

    loadPages();

    setWindowTitle(m_name->text() + QStringLiteral(" - Document"));
    applyFormFont(this);
    m_email->setEnabled(bool(DocumentEditorHooks::instance().sendEmail));
    m_readOnly = !mayEdit();
    m_loaded = true;
    m_ok->setEnabled(false);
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
    m_ok->setEnabled(false);
}

void DocumentEditor::loadDates()
{
    const QVariant created = m_rs.value(QStringLiteral("DateCreate"));
    m_dateCreate->setDate(created.isNull() ? today().date() : created.toDateTime().date());
    setNullableDate(m_dateRec, m_rs.value(QStringLiteral("DateRec")));
    setNullableDate(m_dateRepl, m_rs.value(QStringLiteral("DateRepl")));
}

void DocumentEditor::loadLinks()
{
    showLink(CompanyFrom, wholeOrZero(m_rs.value(QStringLiteral("CompanyFrom"))));
    showLink(CompanyTo, wholeOrZero(m_rs.value(QStringLiteral("CompanyTo"))));
    showLink(PersonFrom, wholeOrZero(m_rs.value(QStringLiteral("PersonFrom"))));
    showLink(PersonTo, wholeOrZero(m_rs.value(QStringLiteral("PersonTo"))));
    showLink(Project, wholeOrZero(m_rs.value(QStringLiteral("ProjectKey"))));
    showLink(ParentDocument, wholeOrZero(m_rs.value(QStringLiteral("ParentD"))));
    showLink(Task, wholeOrZero(m_rs.value(QStringLiteral("TaskKey"))));
}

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
    if (link == ParentDocument) {
        DataStatus st;
        if (chosen == m_request.key || DocumentChecks::closesCircle(*m_gateway, m_request.key, chosen, &st)) {
            Prompter::instance().warn(chosen == m_request.key
                                          ? QStringLiteral("A document cannot be its own parent.")
                                          : QStringLiteral("This document is a parent of the chosen one: it "
                                                           "cannot also be its child."));
            return;
        }
        if (!st) {
            Prompter::instance().failure(st);
            return;
        }
    }
    showLink(link, chosen);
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
    if (m_loaded && !m_readOnly)
        m_ok->setEnabled(true);
}

bool DocumentEditor::isDirty() const { return m_ok->isEnabled(); }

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

bool DocumentEditor::save()
{
    if (!m_loaded || !m_gateway)
        return false;
    if (m_readOnly)
        return false;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        refuse(QStringLiteral("Document Name is empty!"), m_name);
        m_ok->setEnabled(false);
        return false;
    }
    if (DocumentChecks::checksName(name, m_request.key, m_storedName)) {
        Recordset same;
        const DataStatus st = m_gateway->openRecordset(same, DocumentChecks::sameNameQuery(name, m_request.key));
        if (!st) {
            Prompter::instance().failure(st);
            return false;
        }
        if (same.recordCount() > 0)
            return refuse(QStringLiteral("You have this Documant Name already. Use another name"), m_name);
    }
    if (!checkCells())
        return false;

    const auto &env = ListEnvironment::instance();
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    int key = 0;
    DataStatus st;
    {
        // The document and its pages are kept together or not at all; a
        // refused save leaves every edit on screen for another OK.
        DataGateway::Transaction unit(*m_gateway);
        st = unit.status();
        if (st)
            st = writeRecord(userKey, &key);
        if (st)
            st = writePages(key, userKey);
        if (st)
            st = unit.commit();
    }
    if (!st) {
        if (!st.reported && reportSaveFailure(st, windowTitle()) == SaveFailureChoice::Reload)
            loadRecord();
        return false;
    }
    m_request.key = key;
    m_storedName = name;
    m_request.presets.category = comboValue(m_category);
    m_request.presets.type = comboValue(m_type);
    loadPages();
    notifyList();
    m_ok->setEnabled(false);
    m_saved = true;
    return true;
}

DataStatus DocumentEditor::writeRecord(int userKey, int *key)
{
    try {
        m_rs.setValue(QStringLiteral("DocumentName"), m_name->text().trimmed());
        m_rs.setValue(QStringLiteral("Subject"), m_subject->text());
        m_rs.setValue(QStringLiteral("CompanyFrom"), linkKey(CompanyFrom));
        m_rs.setValue(QStringLiteral("CompanyTo"), linkKey(CompanyTo));
        m_rs.setValue(QStringLiteral("PersonFrom"), linkKey(PersonFrom));
        m_rs.setValue(QStringLiteral("PersonTo"), linkKey(PersonTo));
        m_rs.setValue(QStringLiteral("DateCreate"), QDateTime(m_dateCreate->date(), QTime(0, 0)));
        m_rs.setValue(QStringLiteral("DateRec"), nullableDate(m_dateRec));
        m_rs.setValue(QStringLiteral("DateRepl"), nullableDate(m_dateRepl));
        m_rs.setValue(QStringLiteral("cType"), comboValue(m_type));
        m_rs.setValue(QStringLiteral("Categories"), comboValue(m_category));
        m_rs.setValue(QStringLiteral("ProjectKey"), linkKey(Project));
        m_rs.setValue(QStringLiteral("ParentD"), linkKey(ParentDocument));
        m_rs.setValue(QStringLiteral("TaskKey"), linkKey(Task));
        m_rs.setValue(QStringLiteral("Notes"), m_notes->toPlainText());
        m_rs.setValue(QStringLiteral("Attachments"), m_history->toPlainText());
        m_rs.setValue(QStringLiteral("EmailFrom"), m_emailFrom->text());
        m_rs.setValue(QStringLiteral("EmailTo"), m_emailTo->text());
        m_rs.setValue(QStringLiteral("EmailReplyTo"), m_emailReplyTo->text());
        m_rs.setValue(QStringLiteral("Status"), comboValue(m_status));
        m_rs.setValue(QStringLiteral("Replied"), comboValue(m_replyStatus));
        m_rs.setValue(QStringLiteral("Priority"), comboValue(m_priority));
        m_rs.setValue(QStringLiteral("TypeMatOp"), comboValue(m_materialKind));
        m_rs.setValue(QStringLiteral("TypeMonOp"), comboValue(m_moneyKind));
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    return InsertProtocol::saveRecord(*m_gateway, m_rs, QStringLiteral("document"), userKey, key);
}

void DocumentEditor::accept()
{
    if (m_readOnly) {
        // Without the edit right OK only closes.
        m_saved = false;
        QDialog::reject();
        return;
    }
    if (save())
        QDialog::accept();
}

void DocumentEditor::reject()
{
    closeAsking([this] { return save(); });
}

} // namespace tess
