/*
 * Builds the modal e-mail import dialog, whose first tab defines the documents to create and whose
 * second is an OrderOptionsPage. The last choices are restored from the ImportEmail settings on
 * opening and written back on OK. OK then checks add rights, collects messages from a mail folder
 * (through a picker) or from a folder of message files, and runs an EmailImporter on the GUI
 * thread, pumping events for the progress bar. While that runs, m_running and m_stopRequested turn
 * Cancel into a stop request and block a second start.
 */
#include "EmailImportWindow.h"

#include "ImportForm.h"
#include "MessagePickerDialog.h"
#include "OrderOptionsPage.h"

#include "core/app/Prompter.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/data/DataGateway.h"
#include "core/import/ImportTargetNames.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/import/ImportRights.h"
#include "core/import/MailFolders.h"
#include "core/records/RecordKind.h"
#include "ui/lists/ListWindowHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Settings section shared by readSettings and writeSettings.
const QString kSection = QStringLiteral("ImportEmail");

// Item data are 1-based: entry i carries i + 1, so the first entry carries 1; options() hands on
// these codes, while the settings keep the 0-based index.
QComboBox *sourceBox(const QString &objectName, const QString &accessibleName, const QStringList &entries)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setAccessibleName(accessibleName);
    for (int i = 0; i < entries.size(); ++i)
        box->addItem(entries[i], i + 1);
    return box;
}

// One composition row: "<caption>" text box "+" choice list.
void compositionRow(QGridLayout *grid, int row, const QString &caption, QLineEdit *text, QComboBox *source)
{
    // The label is the text box's buddy, and the box's accessible name is the caption plus "
    // text".
    auto *label = new QLabel(caption);
    label->setBuddy(text);
    text->setAccessibleName(caption + QStringLiteral(" text"));
    grid->addWidget(label, row, 0);
    grid->addWidget(text, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("+")), row, 2);
    grid->addWidget(source, row, 3);
}

// A box with no current entry (-1) counts as position 0, which is what the settings store.
int position(const QComboBox *box) { return std::max(0, box->currentIndex()); }

// A saved value that is not a number or out of range, such as "7" on a three-entry list or an
// empty setting, selects entry 0.
void setPosition(QComboBox *box, const QString &value)
{
    const int i = value.toInt();
    box->setCurrentIndex(i >= 0 && i < box->count() ? i : 0);
}

} // namespace

// One function object shared by all these windows; while it is unassigned the Project and Task
// browse buttons do nothing. Called with the kind, the current key and the clicked button, its
// result becomes the new key.
EmailImportWindow::RecordPicker &EmailImportWindow::recordPicker()
{
    static RecordPicker picker;
    return picker;
}

EmailImportWindow::EmailImportWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportEmail"));
    setWindowTitle(QStringLiteral("Import Documents from E-mails"));
    setModal(true);
    const auto &env = ListEnvironment::instance();
    // The gateway comes from ListEnvironment's provider when one is set; without it the lists stay
    // unfilled and OK only reports that no database is open.
    m_gateway = env.gateway ? env.gateway() : nullptr;

    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabImport"));
    m_tabs->addTab(buildGeneralTab(), QStringLiteral("Define new documents"));
    // The order page gets the same gateway and the program folder; accept() stores it and
    // writeSettings reads its group lists.
    m_orders = new OrderOptionsPage(m_gateway, ProgramFolder::path());
    m_tabs->addTab(m_orders, QStringLiteral("Parse orders"));
    layout->addWidget(m_tabs);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Import progress"));
    // The bar stays hidden until run() starts an import.
    m_progress->setVisible(false);
    m_counter = new QLabel;
    m_counter->setObjectName(QStringLiteral("lblCounter"));
    layout->addWidget(m_progress);
    layout->addWidget(m_counter);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("cmdHelp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &EmailImportWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &EmailImportWindow::reject);
    // Help sends a synthetic F1 key press to the dialog, so it gets whatever F1 handling the
    // dialog already has.
    connect(help, &QPushButton::clicked, this, [this] {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(this, &f1);
    });
    layout->addWidget(buttons);
    // Settings are read after both tabs exist because readSettings sets widgets of the general
    // tab.
    readSettings();
}

EmailImportWindow::~EmailImportWindow() = default;

// Builds the source, features and composition sections of the first tab; the widget pointers it
// stores are what readSettings, writeSettings and options() use.
QWidget *EmailImportWindow::buildGeneralTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    auto *layout = new QVBoxLayout(page);

    auto *source = new QGridLayout;
    m_fromFolder = new QRadioButton(QStringLiteral("Import from mail folder:"));
    m_fromFolder->setObjectName(QStringLiteral("optOutlook"));
    m_mailFolder = new QComboBox;
    m_mailFolder->setObjectName(QStringLiteral("cmbOLFolder"));
    m_mailFolder->setAccessibleName(QStringLiteral("Mail folder"));
    auto *rootBrowse = new QToolButton;
    rootBrowse->setObjectName(QStringLiteral("cmdMailRoot"));
    rootBrowse->setText(QStringLiteral("..."));
    rootBrowse->setAccessibleName(QStringLiteral("Choose the mail folder"));
    connect(rootBrowse, &QToolButton::clicked, this, &EmailImportWindow::chooseMailRoot);
    m_fromFiles = new QRadioButton(QStringLiteral("Import from eml or msg files:"));
    m_fromFiles->setObjectName(QStringLiteral("optFiles"));
    m_messageDir = new QLineEdit;
    m_messageDir->setObjectName(QStringLiteral("txtEmailDir"));
    m_messageDir->setAccessibleName(QStringLiteral("Folder of the message files"));
    auto *dirBrowse = new QToolButton;
    dirBrowse->setObjectName(QStringLiteral("cmdEmailDir"));
    dirBrowse->setText(QStringLiteral("..."));
    dirBrowse->setAccessibleName(QStringLiteral("Choose the folder of the message files"));
    connect(dirBrowse, &QToolButton::clicked, this, &EmailImportWindow::chooseMessageFolder);
    source->addWidget(m_fromFolder, 0, 0);
    source->addWidget(m_mailFolder, 0, 1);
    source->addWidget(rootBrowse, 0, 2);
    source->addWidget(m_fromFiles, 1, 0);
    source->addWidget(m_messageDir, 1, 1);
    source->addWidget(dirBrowse, 1, 2);
    layout->addLayout(source);
    m_update = new QCheckBox(QStringLiteral("Update existing emails"));
    m_update->setObjectName(QStringLiteral("chkUpdate"));
    layout->addWidget(m_update);

    auto *features = new QGroupBox(QStringLiteral("Features of new documents:"));
    auto *form = new QFormLayout(features);
    QToolButton *projectBrowse = nullptr;
    QToolButton *taskBrowse = nullptr;
    m_project = ImportForm::pathRow(form, QStringLiteral("Project"), QStringLiteral("txtProject"), &projectBrowse);
    m_task = ImportForm::pathRow(form, QStringLiteral("Task"), QStringLiteral("txtTask"), &taskBrowse);
    // Project and task show names only and change only through the picker, so m_projectKey and
    // m_taskKey hold the real choice.
    m_project->setReadOnly(true);
    m_task->setReadOnly(true);
    // The picker's answer replaces the key, and setProject looks up the name to show.
    connect(projectBrowse, &QToolButton::clicked, this, [this, projectBrowse] {
        if (recordPicker())
            setProject(recordPicker()(RecordKind::Project, m_projectKey, projectBrowse));
    });
    connect(taskBrowse, &QToolButton::clicked, this, [this, taskBrowse] {
        if (recordPicker())
            setTask(recordPicker()(RecordKind::Task, m_taskKey, taskBrowse));
    });
    m_category = ImportForm::choiceRow(form, QStringLiteral("Category"), QStringLiteral("cmbCategory"));
    m_type = ImportForm::choiceRow(form, QStringLiteral("Type"), QStringLiteral("cmbType"));
    m_status = ImportForm::choiceRow(form, QStringLiteral("Status"), QStringLiteral("cmbStatus"));
    m_priority = ImportForm::choiceRow(form, QStringLiteral("Priority"), QStringLiteral("cmbPriority"));
    layout->addWidget(features);

    auto *grid = new QGridLayout;
    m_nameText = new QLineEdit;
    m_nameText->setObjectName(QStringLiteral("txtName"));
    m_subjectText = new QLineEdit;
    m_subjectText->setObjectName(QStringLiteral("txtSubject"));
    m_notesText = new QLineEdit;
    m_notesText->setObjectName(QStringLiteral("txtNotes"));
    // Each composition line pairs a free text with one listed part of the message; the part is
    // passed on as sourceBox's 1-based code.
    m_nameSource = sourceBox(QStringLiteral("cmbName"), QStringLiteral("Document Name source"),
                             {QStringLiteral("Subject:"), QStringLiteral("From:"), QStringLiteral("MSG file name:")});
    m_subjectSource = sourceBox(QStringLiteral("cmbSubject"), QStringLiteral("Document Subject source"),
                                {QStringLiteral("Subject:"), QStringLiteral("From:"), QStringLiteral("First row from body:")});
    m_notesSource = sourceBox(QStringLiteral("cmbNotes"), QStringLiteral("Document Notes source"),
                              {QStringLiteral("Body:"), QStringLiteral("From  + Body"), QStringLiteral("From  +Subject + Body")});
    compositionRow(grid, 0, QStringLiteral("Document Name ="), m_nameText, m_nameSource);
    compositionRow(grid, 1, QStringLiteral("DocumentSubject ="), m_subjectText, m_subjectSource);
    compositionRow(grid, 2, QStringLiteral("DocumentNotes ="), m_notesText, m_notesSource);

    m_parseFrom = new QCheckBox(QStringLiteral("Parse field From and add new Person to Category"));
    m_parseFrom->setObjectName(QStringLiteral("chkParseFrom"));
    m_personGroup = new QComboBox;
    m_personGroup->setObjectName(QStringLiteral("cmbCategoryP2"));
    m_personGroup->setAccessibleName(QStringLiteral("Category of new persons"));
    m_addCompany = new QCheckBox(QStringLiteral("Add new Company to Category"));
    m_addCompany->setObjectName(QStringLiteral("chkAddCompany"));
    m_companyGroup = new QComboBox;
    m_companyGroup->setObjectName(QStringLiteral("cmbCategoryC2"));
    m_companyGroup->setAccessibleName(QStringLiteral("Category of new companies"));
    grid->addWidget(m_parseFrom, 3, 0, 1, 2);
    grid->addWidget(m_personGroup, 3, 3);
    grid->addWidget(m_addCompany, 4, 0, 1, 2);
    grid->addWidget(m_companyGroup, 4, 3);

    m_saveAttachments = new QCheckBox(QStringLiteral("Save attachment files in the folder"));
    m_saveAttachments->setObjectName(QStringLiteral("chkSaveAttachment"));
    m_attachmentFolder = new QLineEdit;
    m_attachmentFolder->setObjectName(QStringLiteral("txtAttachmentFolder"));
    m_attachmentFolder->setAccessibleName(QStringLiteral("Attachment folder"));
    m_attachmentBrowse = new QToolButton;
    m_attachmentBrowse->setObjectName(QStringLiteral("cmdAttachmentFolder"));
    m_attachmentBrowse->setText(QStringLiteral("..."));
    m_attachmentBrowse->setAccessibleName(QStringLiteral("Choose the attachment folder"));
    connect(m_attachmentBrowse, &QToolButton::clicked, this, &EmailImportWindow::chooseAttachmentFolder);
    // The folder field and its browse button follow the tick; the call below sets them before any
    // toggle, so both start disabled while it is unticked.
    const auto followTick = [this] {
        m_attachmentFolder->setEnabled(m_saveAttachments->isChecked());
        m_attachmentBrowse->setEnabled(m_saveAttachments->isChecked());
    };
    connect(m_saveAttachments, &QCheckBox::toggled, this, followTick);
    followTick();
    grid->addWidget(m_saveAttachments, 5, 0, 1, 2);
    grid->addWidget(m_attachmentFolder, 5, 3);
    grid->addWidget(m_attachmentBrowse, 5, 4);
    layout->addLayout(grid);
    layout->addStretch();

    // Lists are filled only with an open database.
    if (m_gateway) {
        ImportForm::fillGroups(m_category, *m_gateway, recordKindInfo(RecordKind::Document).groupTable);
        ImportForm::fillGroups(m_type, *m_gateway, recordKindInfo(RecordKind::Document).typeTable);
        ImportForm::fillLookup(m_status, *m_gateway, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"));
        ImportForm::fillLookup(m_priority, *m_gateway, QStringLiteral("Priority"), QStringLiteral("PriorityDesc"));
        ImportForm::fillGroups(m_personGroup, *m_gateway, recordKindInfo(RecordKind::Person).groupTable);
        ImportForm::fillGroups(m_companyGroup, *m_gateway, recordKindInfo(RecordKind::Company).groupTable);
    }
    // The first default root under the home folder fills the folder list; without one the list
    // stays empty until a saved root or the browse button supplies folders.
    const QStringList roots = MailFolders::defaultRoots(QDir::homePath());
    if (!roots.isEmpty())
        fillMailFolders(roots.first());
    return page;
}

// Remembers the root (saved as MailRoot) and replaces the list with the folders found under it,
// each carrying its path as item data for collectItems.
void EmailImportWindow::fillMailFolders(const QString &root)
{
    m_mailRoot = root;
    m_mailFolder->clear();
    for (const MailFolder &f : MailFolders::find(root))
        m_mailFolder->addItem(f.name, f.path);
    const bool any = m_mailFolder->count() > 0;
    // Without a mail folder the option is not offered.
    m_fromFolder->setEnabled(any);
    // Switching to files keeps a usable source ticked when the root holds no folder.
    if (!any)
        m_fromFiles->setChecked(true);
}

QString EmailImportWindow::recordName(RecordKind kind, qint64 key) const
{
    // A key of 0 or less, or no gateway, gives an empty name, so a key of 0 clears the field.
    if (key <= 0 || !m_gateway)
        return {};
    return kind == RecordKind::Project ? ImportTargetNames::project(*m_gateway, key) : ImportTargetNames::task(*m_gateway, key);
}

void EmailImportWindow::setProject(qint64 key)
{
    m_projectKey = key;
    m_project->setText(recordName(RecordKind::Project, key));
}

void EmailImportWindow::setTask(qint64 key)
{
    m_taskKey = key;
    m_task->setText(recordName(RecordKind::Task, key));
}

// Restores the last choices from the program settings; list positions go through setPosition, so a
// list that has since shrunk falls back to its first entry.
void EmailImportWindow::readSettings()
{
    const IniFile ini = programSettings();
    const auto read = [&](const char *key, const QString &def = QString()) {
        return ini.read(kSection, QString::fromLatin1(key), def);
    };
    m_messageDir->setText(read("EmailDir"));
    const QString root = read("MailRoot");
    // The saved root replaces the default only when it differs and still exists, so a removed
    // folder leaves the default list in place.
    if (!root.isEmpty() && root != m_mailRoot && QFileInfo::exists(root))
        fillMailFolders(root);
    // "0" asks for the mail-folder source, any other value or none for files; the folder source is
    // taken only when its option is enabled, meaning some folder was found.
    if (read("Regim", QStringLiteral("1")) == u"0" && m_fromFolder->isEnabled())
        m_fromFolder->setChecked(true);
    else
        m_fromFiles->setChecked(true);
    // Set after any refill, so the position applies to the folders of the root now listed.
    setPosition(m_mailFolder, read("OLFolder", QStringLiteral("0")));
    m_update->setChecked(read("Update") == u"1");
    // Keys go through setProject and setTask so their names are looked up; an empty or non-numeric
    // value gives 0 and an empty field.
    setProject(read("Project").toLongLong());
    setTask(read("Task").toLongLong());
    setPosition(m_category, read("Category"));
    setPosition(m_type, read("Type"));
    setPosition(m_status, read("Status"));
    setPosition(m_priority, read("Priority"));
    setPosition(m_nameSource, read("Name"));
    setPosition(m_subjectSource, read("Subject"));
    setPosition(m_notesSource, read("Notes"));
    m_nameText->setText(read("txtName"));
    m_subjectText->setText(read("txtSubject"));
    m_notesText->setText(read("txtNotes"));
    m_saveAttachments->setChecked(read("SaveAttachment") == u"1");
    m_attachmentFolder->setText(read("AttachmentFolder"));
    m_parseFrom->setChecked(read("ParseFrom") == u"1");
    setPosition(m_personGroup, read("CategoryP2"));
    m_addCompany->setChecked(read("AddCompany") == u"1");
    setPosition(m_companyGroup, read("CategoryC2"));
}

// Writes back, as strings, each setting readSettings reads: ticks as "1" or "0", lists as 0-based
// positions, keys as numbers.
void EmailImportWindow::writeSettings()
{
    IniFile ini = programSettings();
    const auto write = [&](const char *key, const QString &value) { ini.write(kSection, QString::fromLatin1(key), value); };
    const auto flag = [](const QCheckBox *box) { return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto pos = [](const QComboBox *box) { return QString::number(position(box)); };
    write("EmailDir", m_messageDir->text());
    // Mirrors readSettings: "0" for the mail folder, "1" for files.
    write("Regim", m_fromFolder->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    write("MailRoot", m_mailRoot);
    write("OLFolder", pos(m_mailFolder));
    write("Update", flag(m_update));
    write("Project", QString::number(m_projectKey));
    write("Task", QString::number(m_taskKey));
    write("Category", pos(m_category));
    write("Type", pos(m_type));
    write("Status", pos(m_status));
    write("Priority", pos(m_priority));
    write("Name", pos(m_nameSource));
    write("Subject", pos(m_subjectSource));
    write("Notes", pos(m_notesSource));
    write("txtName", m_nameText->text());
    write("txtSubject", m_subjectText->text());
    write("txtNotes", m_notesText->text());
    write("SaveAttachment", flag(m_saveAttachments));
    write("AttachmentFolder", m_attachmentFolder->text());
    write("ParseFrom", flag(m_parseFrom));
    write("CategoryP2", pos(m_personGroup));
    write("AddCompany", flag(m_addCompany));
    write("CategoryC2", pos(m_companyGroup));
    // The order page's three group lists are saved here too, by their numbers 2, 1 and 3 on that
    // page.
    write("CategoryP", pos(m_orders->groupBox(2)));
    write("CategoryC", pos(m_orders->groupBox(1)));
    write("CategoryM", pos(m_orders->groupBox(3)));
}

// Gathers the widget state for EmailImporter: keyed lists give their chosen keys and source lists
// their 1-based codes, so "From:" as name source gives nameSource 2.
EmailImportOptions EmailImportWindow::options() const
{
    EmailImportOptions o;
    o.updateExisting = m_update->isChecked();
    o.projectKey = int(m_projectKey);
    o.taskKey = int(m_taskKey);
    o.category = ImportForm::chosenKey(m_category);
    o.type = ImportForm::chosenKey(m_type);
    o.status = ImportForm::chosenKey(m_status);
    o.priority = ImportForm::chosenKey(m_priority);
    o.nameSource = m_nameSource->currentData().toInt();
    o.subjectSource = m_subjectSource->currentData().toInt();
    o.notesSource = m_notesSource->currentData().toInt();
    o.nameText = m_nameText->text();
    o.subjectText = m_subjectText->text();
    o.notesText = m_notesText->text();
    o.saveAttachments = m_saveAttachments->isChecked();
    o.attachmentFolder = m_attachmentFolder->text();
    o.addPersons = m_parseFrom->isChecked();
    o.personGroup = ImportForm::chosenKey(m_personGroup);
    o.addCompanies = m_addCompany->isChecked();
    o.companyGroup = ImportForm::chosenKey(m_companyGroup);
    const auto &env = ListEnvironment::instance();
    // Without a current-user provider the user key is 0.
    o.userKey = env.currentUser ? env.currentUser().userKey : 0;
    o.orderSenders = m_orders->senders();
    o.orderOptionsFolder = ProgramFolder::path();
    return o;
}

// The user picks any message file and the folder holding it is taken, because collectItems lists
// that whole folder.
void EmailImportWindow::chooseMessageFolder()
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("Open");
    d.filter = QStringLiteral("Mail Files (*.msg *.eml)");
    d.directory = m_messageDir->text();
    const QString file = Prompter::instance().openFile(d);
    if (!file.isEmpty())
        m_messageDir->setText(QFileInfo(file).absolutePath());
}

// A chosen root refills the folder list and, when it holds folders, switches to the mail-folder
// source.
void EmailImportWindow::chooseMailRoot()
{
    const QString folder = Prompter::instance().chooseFolder({QStringLiteral("Folders"), QDir::homePath()});
    if (folder.isEmpty())
        return;
    fillMailFolders(folder);
    if (m_fromFolder->isEnabled())
        m_fromFolder->setChecked(true);
}

void EmailImportWindow::chooseAttachmentFolder()
{
    const QString folder = Prompter::instance().chooseFolder({QStringLiteral("Folders"), m_attachmentFolder->text()});
    if (!folder.isEmpty())
        m_attachmentFolder->setText(folder);
}

// False with an error for a missing choice or a failed listing; false with no error when the user
// cancels the message picker, which accept() then does not report.
bool EmailImportWindow::collectItems(QVector<MailItem> *items, QString *error)
{
    if (m_fromFiles->isChecked()) {
        // The trimmed text is both checked and listed, so a folder entry of only blanks counts as
        // empty.
        if (m_messageDir->text().trimmed().isEmpty()) {
            *error = QStringLiteral("Choose the folder of the message files.");
            m_messageDir->setFocus();
            return false;
        }
        return MailSource::list(m_messageDir->text().trimmed(), items, error);
    }
    // With an empty folder list the index is -1, so no folder can be used.
    if (m_mailFolder->currentIndex() < 0) {
        *error = QStringLiteral("Choose the mail folder.");
        return false;
    }
    const QString path = m_mailFolder->currentData().toString();
    QVector<MailItem> all;
    if (!MailSource::list(path, &all, error))
        return false;
    // From a mail folder every message is listed first, and the picker, titled with the folder's
    // name, lets the user tick the ones to import.
    MessagePickerDialog picker(m_mailFolder->currentText().trimmed(), all, this);
    if (picker.exec() != QDialog::Accepted)
        return false;
    *items = picker.ticked();
    return true;
}

// Runs the import on the GUI thread; the progress callback pumps events so the bar, the counter
// and Cancel stay live.
void EmailImportWindow::run(const QVector<MailItem> &items)
{
    // The callback asks for an order's product name, with the document name after the prompt; a
    // dismissed prompt gives an empty name.
    EmailImporter importer(*m_gateway, options(), [this](const QString &documentName) {
        Prompter::TextInput input;
        input.title = windowTitle();
        input.prompt = QStringLiteral("Enter Product Name for Order:") + documentName;
        QString name;
        return Prompter::instance().inputText(input, name) ? name : QString();
    });
    m_progress->setRange(0, int(items.size()));
    m_progress->setVisible(true);
    ImportProgress progress;
    // The bar shows index - 1 done: index 3 of 10 items puts 2 on the bar and "3 -" plus the name
    // in the counter.
    progress.showing = [this](int index, int, const QString &name) {
        m_progress->setValue(index - 1);
        m_counter->setText(QString::number(index) + QStringLiteral(" -") + name);
        QApplication::processEvents();
    };
    // Read at each check, so a Cancel handled inside processEvents sets m_stopRequested through
    // reject() and the importer sees it.
    progress.stopRequested = [this] { return m_stopRequested; };
    importer.importItems(items, progress);
    // The bar is filled after the call, whether the importer went through all items or stopped.
    m_progress->setValue(int(items.size()));
    ImportForm::showSummary(importer.summary(), windowTitle());
}

// Steps run in this order: re-entry guard, database check, saving the order page and settings,
// rights check, collecting items, import; settings stay saved even if the rights check or
// collecting then fails.
void EmailImportWindow::accept()
{
    // An OK click handled while run() pumps events must not start a second import.
    if (m_running)
        return;
    if (!m_gateway) {
        Prompter::instance().error(QStringLiteral("No database is open."), windowTitle());
        return;
    }
    m_orders->store();
    writeSettings();
    // mayAdd checks the kinds these options would add and reports under the window title; a
    // refusal keeps the dialog open.
    if (!ImportForm::mayAdd(ImportRights::emailKinds(options()), windowTitle()))
        return;
    QVector<MailItem> items;
    QString error;
    // On any failure, including a cancelled picker, the dialog stays open for another try.
    if (!collectItems(&items, &error)) {
        if (!error.isEmpty())
            Prompter::instance().error(error, windowTitle());
        return;
    }
    // Set before run() so reject() turns Cancel into a stop request rather than closing the dialog
    // mid-import.
    m_running = true;
    m_stopRequested = false;
    run(items);
    m_running = false;
    // The dialog closes after the import, also when it was stopped.
    QDialog::accept();
}

void EmailImportWindow::reject()
{
    // While importing, Cancel or Escape only asks the importer to stop; the dialog closes once
    // accept() finishes.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    QDialog::reject();
}

} // namespace tess
