/*
 * Builds the document editor dialog: link boxes first, then a tab strip with a general page,
 * notes, five grid pages and a history page, and a button row below. buildUi has to run
 * buildLinkBox for every Link before buildGeneralPage, because linkPair reads each m_links entry's
 * box and button and moves them onto the page. Each link box keeps the chosen record's key in its
 * "key" property, which starts at 0. The "..." button calls chooseLink, and finishing an edit
 * calls linkEdited. connectChanges runs last, once every input exists.
 */
#include "DocumentEditor.h"

#include "ui/widgets/DateBox.h"

#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Creates a line edit owned by parent and gives it an object name, so it can be looked up by name.
QLineEdit *lineEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// The combo is not editable, so the user can only pick one of its items; nothing here adds items.
QComboBox *fixedList(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    return c;
}

// nullable decides whether the box may stay empty. The creation date passes false; the record and
// reply dates pass true.
DateBox *dateBox(QWidget *parent, const QString &name, const QString &caption, bool nullable)
{
    auto *d = new DateBox(name, caption, parent);
    d->setNullable(nullable);
    return d;
}

// Making input the buddy ties the caption to that input for mnemonics and accessibility.
QLabel *labelFor(QWidget *parent, const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// Creates the text box and "..." button of one link and stores them, with the record kind and list
// section, in m_links[link].
void DocumentEditor::buildLinkBox(Link link, const QString &name, const QString &buttonName, RecordKind kind,
                                  const QString &section)
{
    LinkBox &b = m_links[link];
    b.box = lineEdit(this, name);
    // A key of 0 stands for "no record chosen"; chooseLink and linkEdited keep it in step with the
    // text.
    b.box->setProperty("key", qint64(0));
    // Routes the box's events through this editor's eventFilter.
    b.box->installEventFilter(this);
    b.button = new QToolButton(this);
    b.button->setObjectName(buttonName);
    b.button->setText(QStringLiteral("..."));
    b.kind = kind;
    b.section = section;
    // link is captured by value, so each button calls chooseLink for its own slot.
    connect(b.button, &QToolButton::clicked, this, [this, link] { chooseLink(link); });
    // Typing marks the record dirty at once; the key is only settled later, when editing finishes.
    connect(b.box, &QLineEdit::textEdited, this, &DocumentEditor::markDirty);
    // editingFinished fires on Enter or focus loss, and linkEdited then checks the typed text
    // against the stored key.
    connect(b.box, &QLineEdit::editingFinished, this, [this, link] { linkEdited(link); });
}

// Lays out the General tab in four grid columns: caption and input in columns 0 and 1, and again
// in 2 and 3. The page has no parent until addTab takes it.
QWidget *DocumentEditor::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    m_name = lineEdit(page, QStringLiteral("txtDocumentName"));
    m_subject = lineEdit(page, QStringLiteral("txtSubject"));
    m_dateCreate = dateBox(page, QStringLiteral("dtDateCreate"), QStringLiteral("Date create"), false);
    m_dateRec = dateBox(page, QStringLiteral("dtDateRec"), QStringLiteral("Date record"), true);
    m_dateRepl = dateBox(page, QStringLiteral("dtDateRepl"), QStringLiteral("Date reply"), true);
    m_category = fixedList(page, QStringLiteral("cmbCategory"));
    m_type = fixedList(page, QStringLiteral("cmbType"));
    m_replyStatus = fixedList(page, QStringLiteral("cmbStatusRepl"));
    m_priority = fixedList(page, QStringLiteral("cmbPriority"));
    m_status = fixedList(page, QStringLiteral("cmbStatus"));
    m_emailFrom = lineEdit(page, QStringLiteral("txtEmailFrom"));
    m_emailTo = lineEdit(page, QStringLiteral("txtEmailTo"));
    m_emailReplyTo = lineEdit(page, QStringLiteral("txtEmailReplyTo"));

    auto *grid = new QGridLayout(page);
    int row = 0;
    // row is captured by reference, so each call places widgets on the current row; the ++row
    // lines between calls move to the next one.
    const auto pair = [&](const QString &caption, QWidget *input, int column) {
        grid->addWidget(labelFor(page, caption, input), row, column);
        grid->addWidget(input, row, column + 1);
    };
    const auto linkPair = [&](const QString &caption, Link link, int column) {
        auto *line = new QHBoxLayout;
        // The link widgets were created with the editor as parent in buildLinkBox; here they move
        // to the page that shows them.
        m_links[link].box->setParent(page);
        m_links[link].button->setParent(page);
        line->addWidget(m_links[link].box, 1);
        line->addWidget(m_links[link].button);
        grid->addWidget(labelFor(page, caption, m_links[link].box), row, column);
        grid->addLayout(line, row, column + 1);
        // The button shows "..."; a screen reader says which box it fills.
        const QString choose = QStringLiteral("Choose ") + QString(caption).remove(u'&').remove(u':').trimmed();
        // The accessible name and the tooltip get the same text. For the caption "Parent
        // document", both become "Choose Parent document".
        m_links[link].button->setAccessibleName(choose);
        m_links[link].button->setToolTip(choose);
    };
    pair(QStringLiteral("Document Name"), m_name, 0);
    pair(QStringLiteral("Date create"), m_dateCreate, 2);
    ++row;
    pair(QStringLiteral("Subject"), m_subject, 0);
    pair(QStringLiteral("Date record"), m_dateRec, 2);
    ++row;
    pair(QStringLiteral("Category"), m_category, 0);
    pair(QStringLiteral("Reply status"), m_replyStatus, 2);
    ++row;
    pair(QStringLiteral("Type"), m_type, 0);
    pair(QStringLiteral("Date reply"), m_dateRepl, 2);
    ++row;
    linkPair(QStringLiteral("From Person"), PersonFrom, 0);
    linkPair(QStringLiteral("From Company"), CompanyFrom, 2);
    ++row;
    linkPair(QStringLiteral("To Person"), PersonTo, 0);
    linkPair(QStringLiteral("To Company"), CompanyTo, 2);
    ++row;
    pair(QStringLiteral("Priority"), m_priority, 0);
    pair(QStringLiteral("Status"), m_status, 2);
    ++row;
    linkPair(QStringLiteral("Parent document"), ParentDocument, 0);
    linkPair(QStringLiteral("Project"), Project, 2);
    ++row;
    linkPair(QStringLiteral("Task"), Task, 0);
    ++row;

    // The email fields sit in their own group box under the link rows. Counting the ++row steps,
    // that is grid row 9, spanning all four columns.
    auto *mail = new QGroupBox(QStringLiteral("For  email"), page);
    mail->setObjectName(QStringLiteral("FrameEmail"));
    auto *mailGrid = new QGridLayout(mail);
    // The email edits were created on the page, so they are moved into the group box that now lays
    // them out.
    m_emailFrom->setParent(mail);
    m_emailTo->setParent(mail);
    m_emailReplyTo->setParent(mail);
    mailGrid->addWidget(labelFor(mail, QStringLiteral("From:"), m_emailFrom), 0, 0);
    mailGrid->addWidget(m_emailFrom, 0, 1);
    mailGrid->addWidget(labelFor(mail, QStringLiteral("Reply-To:"), m_emailReplyTo), 0, 2);
    mailGrid->addWidget(m_emailReplyTo, 0, 3);
    mailGrid->addWidget(labelFor(mail, QStringLiteral("To:"), m_emailTo), 1, 0);
    // "To" has no partner on its row, so it spans columns 1 to 3.
    mailGrid->addWidget(m_emailTo, 1, 1, 1, 3);
    grid->addWidget(mail, row, 0, 1, 4);
    // The empty row below the group box takes all spare height, which keeps the fields at the top.
    grid->setRowStretch(row + 1, 1);
    // Only the input columns stretch; the caption columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// grid is a reference to the caller's pointer, so the member passed in is set here. kindList is
// optional: with nullptr, the page has only the grid.
QWidget *DocumentEditor::buildGridPage(const QString &name, EditGrid *&grid, QComboBox **kindList)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    if (kindList) {
        // The page name picks the captions. Any page with a kind list that is not named "material"
        // gets the money captions.
        const bool material = name == QLatin1String("material");
        *kindList = fixedList(page, material ? QStringLiteral("Combo1") : QStringLiteral("Combo2"));
        auto *line = new QHBoxLayout;
        line->addWidget(labelFor(page, material ? QStringLiteral("Kind of material operation")
                                                : QStringLiteral("Kind of money operation"),
                                 *kindList));
        line->addWidget(*kindList, 1);
        (*kindList)->setPlaceholderText(material ? QStringLiteral("(choose a sender, a recipient or a task first)")
                                                 : QStringLiteral("(choose a sender or a recipient first)"));
        layout->addLayout(line);
    }
    // The object name set here is replaced in buildUi by EditGrid1 to EditGrid5.
    grid = new EditGrid(page);
    grid->setObjectName(QStringLiteral("EditGrid_") + name);
    grid->setAccessibleName(name);
    layout->addWidget(grid, 1);
    layout->addStretch(); // keeps the kind list on top while the grid is hidden
    return page;
}

// Creates every widget of the dialog and wires the buttons. The link boxes must exist before
// buildGeneralPage places them.
void DocumentEditor::buildUi()
{
    // Each Link placed by buildGeneralPage gets its box and button here. The last argument is
    // stored as the link's section and passed on unchanged.
    buildLinkBox(PersonFrom, QStringLiteral("txtPersonFrom"), QStringLiteral("cmdPersonFrom"), RecordKind::Person,
                 QStringLiteral("PersonListM"));
    buildLinkBox(CompanyFrom, QStringLiteral("txtCompanyFrom"), QStringLiteral("cmdCompanyFrom"),
                 RecordKind::Company, QStringLiteral("CompanyListM"));
    buildLinkBox(PersonTo, QStringLiteral("txtPersonTo"), QStringLiteral("cmdPersonTo"), RecordKind::Person,
                 QStringLiteral("PersonListM"));
    buildLinkBox(CompanyTo, QStringLiteral("txtCompanyTo"), QStringLiteral("cmdCompanyTo"), RecordKind::Company,
                 QStringLiteral("CompanyListM"));
    buildLinkBox(Project, QStringLiteral("txtProject"), QStringLiteral("cmdProject"), RecordKind::Project,
                 QStringLiteral("ProjectListM"));
    buildLinkBox(Task, QStringLiteral("txtTask"), QStringLiteral("cmdTask"), RecordKind::Task,
                 QStringLiteral("ProjectListM"));
    buildLinkBox(ParentDocument, QStringLiteral("txtParentDocument"), QStringLiteral("cmdDocument"),
                 RecordKind::Document, QStringLiteral("PersonListM"));

    // The order of the addTab calls below is the tab order: General, Notes, Attachment Files,
    // Assign persons, Material order, Money order, Child documents, History.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->addTab(buildGeneralPage(), QStringLiteral("General"));

    auto *notes = new QWidget;
    notes->setObjectName(QStringLiteral("notes"));
    m_notes = new QPlainTextEdit(notes);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    (new QVBoxLayout(notes))->addWidget(m_notes);
    m_tabs->addTab(notes, QStringLiteral("Notes"));

    // Only the material and money pages get a kind list, written into m_materialKind and
    // m_moneyKind.
    m_tabs->addTab(buildGridPage(QStringLiteral("files"), m_files), QStringLiteral("Attachment Files"));
    m_tabs->addTab(buildGridPage(QStringLiteral("assign"), m_assign), QStringLiteral("Assign  persons"));
    m_tabs->addTab(buildGridPage(QStringLiteral("material"), m_material, &m_materialKind),
                   QStringLiteral("Material order"));
    m_tabs->addTab(buildGridPage(QStringLiteral("money"), m_money, &m_moneyKind), QStringLiteral("Money order"));
    m_tabs->addTab(buildGridPage(QStringLiteral("childdoc"), m_children), QStringLiteral("Child documents"));
    // These names replace the "EditGrid_" + page name that buildGridPage set.
    m_files->setObjectName(QStringLiteral("EditGrid1"));
    m_assign->setObjectName(QStringLiteral("EditGrid2"));
    m_material->setObjectName(QStringLiteral("EditGrid3"));
    m_money->setObjectName(QStringLiteral("EditGrid4"));
    m_children->setObjectName(QStringLiteral("EditGrid5"));
    // These readable captions replace the page names that buildGridPage used as accessible names.
    m_files->setAccessibleName(QStringLiteral("Attachment Files"));
    m_assign->setAccessibleName(QStringLiteral("Assign persons"));
    m_material->setAccessibleName(QStringLiteral("Material order"));
    m_money->setAccessibleName(QStringLiteral("Money order"));
    m_children->setAccessibleName(QStringLiteral("Child documents"));

    auto *history = new QWidget;
    history->setObjectName(QStringLiteral("history"));
    m_history = new QPlainTextEdit(history);
    m_history->setObjectName(QStringLiteral("txtHistory"));
    m_history->setAccessibleName(QStringLiteral("History"));
    (new QVBoxLayout(history))->addWidget(m_history);
    m_tabs->addTab(history, QStringLiteral("History"));

    // The status list belongs to the dialog but is hidden and not added to any layout.
    m_statusList = new QListWidget(this);
    m_statusList->setObjectName(QStringLiteral("List1"));
    m_statusList->setAccessibleName(QStringLiteral("Execution Status"));
    m_statusList->hide();

    // setAutoDefault(false) keeps a focused push button from becoming the one that Enter presses.
    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_email = button(QStringLiteral("Send email"), QStringLiteral("cmdEmail"));
    m_print = button(QStringLiteral("Print report"), QStringLiteral("cmdPrint"));
    m_ok = button(QStringLiteral("OK"), QStringLiteral("OKButton"));
    m_cancel = button(QStringLiteral("Cancel"), QStringLiteral("CancelButton"));
    m_help = button(QStringLiteral("&Help"), QStringLiteral("cmdHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_email);
    buttons->addWidget(m_print);
    // The stretch puts the email and print buttons on the left and OK, Cancel and Help on the
    // right.
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(m_ok, &QPushButton::clicked, this, &DocumentEditor::accept);
    setOkButton(m_ok);
    connect(m_cancel, &QPushButton::clicked, this, &DocumentEditor::reject);
    connect(m_email, &QPushButton::clicked, this, &DocumentEditor::sendEmail);
    connect(m_print, &QPushButton::clicked, this, &DocumentEditor::printPage);
    // Runs after every input has been created, so all of them exist when it is called.
    connectChanges();
}

} // namespace tess
