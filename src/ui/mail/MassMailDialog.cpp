/*
 * Runs a modal mass-mail window: buildUi() lays out the widgets, load() fills them from the saved
 * sender settings, the group tables and the caller's Request, then creates the SMTP client and
 * mailer, and last may offer a document's unfinished outbox. send() is the only path to the
 * mailer: it checks the sender and port, collects the recipients (one typed address, the outbox's
 * unsent members, or a group query), gets a password and sends while SendingState holds the button
 * and cursor. Closing is refused while a message is out. done() stores the sender texts unless
 * they came from an outbox. load() must succeed before send(), because the gateway, client and
 * mailer are set only there.
 */
#include "MassMailDialog.h"

#include "SmtpOptionsDialog.h"

#include "core/app/AppState.h"
#include "ui/app/FormFont.h"
#include "core/app/passwords/Keyring.h"
#include "core/app/Prompter.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/widgets/SaveFailurePrompt.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/picker/PickerWindow.h"
#include "core/mail/EmailAddressIn.h"
#include "core/mail/MailAddress.h"
#include "core/mail/SmtpClient.h"
#include "core/mail/massmail/Addressees.h"
#include "core/mail/massmail/ClientSetup.h"
#include "core/mail/massmail/MailOutbox.h"
#include "core/mail/massmail/MassMailer.h"
#include "core/mail/massmail/Salutation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

const QString kKey = QStringLiteral("key");

// The send button off and the busy pointer on for the life of a send.
class SendingState
{
public:
    // Disabling comes before the cursor push, and the destructor undoes both in reverse order, so
    // each construction restores exactly one override cursor.
    explicit SendingState(QPushButton *send) : m_send(send)
    {
        m_send->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Runs when the block in send() ends, so the button and cursor are back before the report box
    // appears.
    ~SendingState()
    {
        QApplication::restoreOverrideCursor();
        m_send->setEnabled(true);
    }
    // A copy would restore the cursor twice and pop an override cursor pushed by other code.
    SendingState(const SendingState &) = delete;
    SendingState &operator=(const SendingState &) = delete;

private:
    QPushButton *m_send;
};

// Only CRLF pairs are merged, so "a\r\nb" becomes "a\nb"; a lone "\r" is left as it is.
QString plainLines(const QString &text)
{
    QString s = text;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Normalises first so existing pairs are not doubled: "a\r\nb\nc" → "a\nb\nc" → "a\r\nb\r\nc".
QString crlfLines(const QString &text)
{
    QString s = plainLines(text);
    return s.replace(u'\n', QStringLiteral("\r\n"));
}

// Reads the "key" property written by load(), setPerson() and chooseCompany(); a widget that never
// had it set gives an invalid QVariant and so 0.
qint64 keyOf(const QWidget *box) { return box->property("key").toLongLong(); }

} // namespace

MassMailDialog::Picker &MassMailDialog::picker()
{
    // A function-local static, so a test can replace or empty it once and every later "..." click
    // uses that value.
    static Picker picker = [](RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection) {
        return PickerWindow::pick(kind, currentKey, anchor, sizeSection);
    };
    return picker;
}

// A failed load() returns a default Result (ok false) without showing the window; a ReminderPause
// is held only while exec() runs.
MassMailDialog::Result MassMailDialog::run(const Request &request, QWidget *parent)
{
    MassMailDialog dialog(request, parent);
    if (!dialog.load())
        return {};
    ReminderPause pause;
    dialog.exec();
    return dialog.result();
}

MassMailDialog::MassMailDialog(const Request &request, QWidget *parent)
    : MassMailDialog(request, MassMailSettings(), parent)
{
}

// Only widgets are built here; nothing is read from the database or settings until load().
MassMailDialog::MassMailDialog(const Request &request, MassMailSettings settings, QWidget *parent)
    : QDialog(parent), m_settings(std::move(settings)), m_request(request)
{
    setObjectName(QStringLiteral("EmailSender"));
    setWindowTitle(QStringLiteral("Send Document via  Email"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildUi();
}

MassMailDialog::~MassMailDialog() = default;

bool MassMailDialog::isSending() const { return m_mailer && m_mailer->isSending(); }

// Registering with the id makes checkedId() return the Option values, which applyOption(),
// groupChoice() and send() compare against.
QRadioButton *MassMailDialog::addOption(int id, const QString &caption)
{
    auto *b = new QRadioButton(caption, this);
    b->setObjectName(QStringLiteral("Option1_%1").arg(id));
    m_options->addButton(b, id);
    return b;
}

void MassMailDialog::buildUi()
{
    // Builds a named line edit; the accessible name is set only when one is given, so fields with
    // a label buddy rely on the label.
    const auto line = [this](const char *name, const QString &accessible = QString()) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (!accessible.isEmpty())
            e->setAccessibleName(accessible);
        return e;
    };
    const auto label = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };
    const auto dots = [this](const char *name, const QString &accessible) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        b->setAccessibleName(accessible);
        return b;
    };

    m_fromName = line("txtFromName");
    m_fromEmail = line("txtFromEmail");
    auto *sender = new QGridLayout;
    sender->addWidget(label(QStringLiteral("Sender Name"), m_fromName), 0, 0);
    sender->addWidget(m_fromName, 0, 1);
    sender->addWidget(label(QStringLiteral("Sender Email"), m_fromEmail), 0, 2);
    sender->addWidget(m_fromEmail, 0, 3);

    // The group must exist before the first addOption() call, which adds each radio button to it.
    m_options = new QButtonGroup(this);
    auto *addressees = new QGroupBox(QStringLiteral("Addressees"), this);
    addressees->setObjectName(QStringLiteral("fraAddressees"));
    auto *grid = new QGridLayout(addressees);
    m_personTo = line("txtPersonTo", QStringLiteral("Person name"));
    m_personButton = dots("cmdPersonTo", QStringLiteral("Choose person"));
    m_personEmail = line("txtPersonToEmail", QStringLiteral("Person email address"));
    auto *person = new QHBoxLayout;
    person->addWidget(m_personTo, 2);
    person->addWidget(m_personButton);
    person->addWidget(m_personEmail, 2);
    grid->addWidget(addOption(ToPerson, QStringLiteral("Send to Person")), 0, 0);
    grid->addLayout(person, 0, 1);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_category->setAccessibleName(QStringLiteral("Category"));
    grid->addWidget(addOption(ToCategory, MailRecipients::caption(MailRecipients::Group::Category)), 1, 0);
    grid->addWidget(m_category, 1, 1);

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cmbType"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    grid->addWidget(addOption(ToType, MailRecipients::caption(MailRecipients::Group::Type)), 2, 0);
    grid->addWidget(m_type, 2, 1);

    m_company = line("txtCompany", QStringLiteral("Company"));
    // Read-only so the text changes only through chooseCompany(), which sets the name and the
    // "key" property together.
    m_company->setReadOnly(true);
    m_companyButton = dots("cmdCompany", QStringLiteral("Choose company"));
    auto *company = new QHBoxLayout;
    company->addWidget(m_company, 1);
    company->addWidget(m_companyButton);
    grid->addWidget(addOption(ToCompany, MailRecipients::caption(MailRecipients::Group::Company)), 3, 0);
    grid->addLayout(company, 3, 1);

    // Kept as a member because load() hides this option when the request has no document.
    m_assigned = addOption(ToAssigned, MailRecipients::caption(MailRecipients::Group::Assigned));
    grid->addWidget(m_assigned, 4, 0);

    m_byName = new QCheckBox(QStringLiteral("To persons with last name from"), this);
    m_byName->setObjectName(QStringLiteral("chkName"));
    m_nameFrom = line("txtFrom", QStringLiteral("Last name from"));
    m_nameTo = line("txtTo");
    auto *range = new QHBoxLayout;
    range->addWidget(m_nameFrom, 1);
    range->addWidget(label(QStringLiteral("to"), m_nameTo));
    range->addWidget(m_nameTo, 1);
    grid->addWidget(m_byName, 5, 0);
    grid->addLayout(range, 5, 1);
    // Column 1 takes the spare width, so the combos and line edits grow with the window while the
    // option captions keep their size.
    grid->setColumnStretch(1, 1);

    m_subject = line("txtSubject");
    m_salut1 = line("txtSalut1");
    m_salutMode = new QComboBox(this);
    m_salutMode->setObjectName(QStringLiteral("cmbSalut"));
    m_salutMode->setAccessibleName(QStringLiteral("Salutation name"));
    m_salut2 = line("txtSalut2", QStringLiteral("Salutation end"));
    auto *salutation = new QHBoxLayout;
    salutation->addWidget(m_salut1, 1);
    salutation->addWidget(m_salutMode, 1);
    salutation->addWidget(m_salut2, 1);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("txtMsg"));
    m_signature = new QPlainTextEdit(this);
    m_signature->setObjectName(QStringLiteral("txtSignature"));
    m_signature->setMaximumHeight(80);
    m_attach = line("txtAttach");

    auto *content = new QGridLayout;
    content->addWidget(label(QStringLiteral("Subject"), m_subject), 0, 0);
    content->addWidget(m_subject, 0, 1);
    content->addWidget(label(QStringLiteral("Salutation"), m_salut1), 1, 0);
    content->addLayout(salutation, 1, 1);
    content->addWidget(label(QStringLiteral("Message"), m_message), 2, 0, Qt::AlignTop);
    content->addWidget(m_message, 2, 1);
    content->addWidget(label(QStringLiteral("Signature"), m_signature), 3, 0, Qt::AlignTop);
    content->addWidget(m_signature, 3, 1);
    content->addWidget(label(QStringLiteral("Attachment"), m_attach), 4, 0);
    content->addWidget(m_attach, 4, 1);
    // Only the message row stretches; subject, salutation, signature and attachment keep their
    // heights.
    content->setRowStretch(2, 1);

    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("lblTime"));
    m_status = new QListWidget(this);
    m_status->setObjectName(QStringLiteral("lstStatus"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->hide();

    m_send = new QPushButton(QStringLiteral("&Send"), this);
    m_send->setObjectName(QStringLiteral("cmdSend"));
    // As the default button it is triggered by Enter in the line edits.
    m_send->setDefault(true);
    m_optionsButton = new QPushButton(QStringLiteral("&Options"), this);
    m_optionsButton->setObjectName(QStringLiteral("Command1"));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_time, 2);
    buttons->addWidget(m_send);
    buttons->addWidget(m_optionsButton);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sender);
    layout->addWidget(addressees);
    layout->addLayout(content, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    resize(720, 640);

    // toggled carries a bool that applyOption() does not take; it is dropped and the whole state
    // is read back from the widgets instead.
    connect(m_options, &QButtonGroup::idClicked, this, &MassMailDialog::applyOption);
    connect(m_byName, &QCheckBox::toggled, this, &MassMailDialog::applyOption);
    connect(m_personButton, &QToolButton::clicked, this, &MassMailDialog::choosePerson);
    connect(m_companyButton, &QToolButton::clicked, this, &MassMailDialog::chooseCompany);
    // A name typed over a chosen person is somebody else: no salutation
    // from the old person's record.
    connect(m_personTo, &QLineEdit::textEdited, this, [this] { m_personTo->setProperty("key", qint64(0)); });
    connect(m_send, &QPushButton::clicked, this, &MassMailDialog::send);
    connect(m_optionsButton, &QPushButton::clicked, this, &MassMailDialog::showOptions);
    // Close goes through the reject() override, so during a send it offers to stop instead of
    // closing.
    connect(m_close, &QPushButton::clicked, this, &MassMailDialog::reject);
}

// True only when the status from filling the combo counts as success; load() stops on the first
// false.
bool MassMailDialog::fillGroups(QComboBox *box, const QString &table)
{
    return succeeded(fillGroupCombo(box, *m_gateway, table));
}

// The gateway is checked first because every later step reads the database through it.
bool MassMailDialog::load()
{
    const auto &env = ListEnvironment::instance();
    // The environment's gateway is a callable that may be unset; either way a missing gateway ends
    // load() with an error shown.
    m_gateway = env.gateway ? env.gateway() : nullptr;
    if (!m_gateway) {
        Prompter::instance().error(QStringLiteral("No database is open"));
        return false;
    }
    // The salutation modes are added before the saved mode is looked up, since findData() can only
    // match items already present.
    m_salutMode->clear();
    for (const Salutation::Entry &e : Salutation::entries())
        m_salutMode->addItem(e.caption, e.mode);

    const SenderSettings s = m_settings.sender();
    m_fromName->setText(s.fromName);
    m_fromEmail->setText(s.fromEmail);
    m_salut1->setText(s.salut1);
    m_salut2->setText(s.salut2);
    m_signature->setPlainText(plainLines(s.signature));
    // A saved mode not in the list gives index -1, which content() and rememberSender() then treat
    // as mode 0.
    m_salutMode->setCurrentIndex(m_salutMode->findData(s.salutName));

    if (!fillGroups(m_category, QStringLiteral("PersonGroup")) || !fillGroups(m_type, QStringLiteral("PersonType")))
        return false;

    m_subject->setText(m_request.subject);
    m_message->setPlainText(plainLines(m_request.body));
    // The paths are joined into one text, e.g. {"a.pdf", "b.doc"} → "a.pdf;b.doc", and that text
    // is what send() passes to configureClient().
    m_attach->setText(m_request.attachments.join(u';'));

    // Keys start at 0, so a name or company the user types later is never tied to a record.
    m_personTo->setProperty("key", qint64(0));
    m_company->setProperty("key", qint64(0));
    // A preset person takes precedence over a preset company; the company preset only fills the
    // person email field and leaves m_company empty with key 0.
    if (m_request.personTo > 0) {
        if (!setPerson(m_request.personTo))
            return false;
    } else if (m_request.companyTo > 0) {
        Addressee company;
        if (!succeeded(Addressees::company(*m_gateway, m_request.companyTo, &company)))
            return false;
        if (company.found)
            m_personEmail->setText(company.email);
    }

    m_assigned->setVisible(m_request.documentKey != 0);
    // Person is the option checked at start; applyOption() then enables its widgets and disables
    // the others.
    m_options->button(ToPerson)->setChecked(true);
    applyOption();

    // The mailer is built on the client, and the header declares m_client before m_mailer, so the
    // mailer is destroyed first.
    m_client = std::make_unique<SmtpClient>();
    m_mailer = std::make_unique<MassMailer>(*m_client);
    // Each status line is appended and made current so the list scrolls to it, then the selection
    // is cleared so no row stays highlighted.
    connect(m_client.get(), &SmtpClient::Status, this, [this](const QString &text) {
        m_status->addItem(text);
        m_status->setCurrentRow(m_status->count() - 1);
        m_status->clearSelection();
    });
    connect(m_client.get(), &SmtpClient::Progress, this,
            [this](int percent) { m_progress->setText(QString::number(percent) + QStringLiteral("% complete")); });
    connect(m_client.get(), &SmtpClient::SendSuccesful, this,
            [this] { m_progress->setText(QStringLiteral("Send Successful!")); });
    connect(m_client.get(), &SmtpClient::SendFailed, this, [this] {
        m_progress->clear();
        m_time->clear();
    });
    connect(m_mailer.get(), &MassMailer::messageStarting, this,
            [this](int number) { m_time->setText(QStringLiteral("Sending message ") + QString::number(number)); });
    m_progress->clear();
    m_time->clear();
    // Offered last so that a Yes overwrites the sender and content texts set above with the
    // mailing's own; the form font is applied after every widget exists.
    offerOutbox();
    applyFormFont(this);
    return true;
}

// One outbox per document key under the program folder; only document mailings (key not 0) have
// one.
QString MassMailDialog::outboxPath() const { return MailOutbox::pathFor(ProgramFolder::path(), m_request.documentKey); }

// Example: 10 entries, 6 sent, 2 failed gives "6 of 10 messages are sent, 2 failed" and "Send the
// other 4", the failed ones counted among those to send. Cancel, the default, leaves the file to
// be offered again next time.
void MassMailDialog::offerOutbox()
{
    if (m_request.documentKey == 0)
        return;
    std::optional<MailOutbox> outbox = MailOutbox::open(outboxPath());
    if (!outbox)
        return;
    const int total = int(outbox->entries().size());
    const int sent = outbox->count(MailOutbox::State::Sent);
    const int failed = outbox->count(MailOutbox::State::Failed);
    const QString text =
        QStringLiteral("A mailing of this document (%1) did not reach everybody: %2 of %3 messages are sent, %4 failed.\r\n"
                       "Send the other %5 now? (No forgets them.)")
            .arg(outbox->mailing().target.trimmed())
            .arg(sent)
            .arg(total)
            .arg(failed)
            .arg(total - sent);
    switch (Prompter::instance().question(text, windowTitle(), Prompter::Buttons::YesNoCancel, Prompter::Icon::Question,
                                          Prompter::Answer::Cancel)) {
    case Prompter::Answer::Yes:
        // The opened outbox moves into m_resume, which send() then uses instead of the form's
        // addressees.
        m_resume = std::make_unique<MailOutbox>(std::move(*outbox));
        showOutbox();
        break;
    case Prompter::Answer::No:
        outbox->discard();
        break;
    default:
        break;
    }
}

// Sets m_resuming first, so that rememberSender() does not store the mailing's texts as the user's
// own sender settings.
void MassMailDialog::showOutbox()
{
    m_resuming = true;
    const MailOutbox::Mailing &m = m_resume->mailing();
    m_fromEmail->setText(m.fromEmail);
    m_fromName->setText(m.fromName);
    m_subject->setText(m.content.subject);
    m_salut1->setText(m.content.salut1);
    m_salutMode->setCurrentIndex(m_salutMode->findData(m.content.salutMode));
    m_salut2->setText(m.content.salut2);
    m_message->setPlainText(plainLines(m.content.message));
    m_signature->setPlainText(plainLines(m.content.signature));
    m_attach->setText(m.attachments);
    // The rest of a mailing says what its beginning said, to whom it said it.
    for (QWidget *w : std::initializer_list<QWidget *>{m_fromEmail, m_fromName, m_subject, m_salut1, m_salutMode, m_salut2,
                                                        m_message, m_signature, m_attach})
        w->setEnabled(false);
    // Found by the object name given in buildUi(); disabling the box locks every addressee choice
    // at once.
    findChild<QGroupBox *>(QStringLiteral("fraAddressees"))->setEnabled(false);
    m_time->setText(QStringLiteral("%1 messages wait in the outbox").arg(m_resume->unsent().size()));
}

MailContent MassMailDialog::content() const
{
    // The editors hold LF lines; the mail gets CRLF. A salutation combo with no selection gives
    // mode 0.
    return {m_subject->text(), m_salut1->text(), m_salutMode->currentIndex() >= 0 ? m_salutMode->currentData().toInt() : 0,
            m_salut2->text(),  crlfLines(m_message->toPlainText()), crlfLines(m_signature->toPlainText())};
}

// False only when the database lookup fails; a key with no record returns true and leaves the
// fields as they were.
bool MassMailDialog::setPerson(qint64 key)
{
    Addressee person;
    if (!succeeded(Addressees::person(*m_gateway, key, &person)))
        return false;
    if (!person.found)
        return true;
    m_personTo->setText(person.name);
    m_personEmail->setText(person.email);
    // setText() does not emit textEdited, so filling the name above does not clear the key set
    // here.
    m_personTo->setProperty("key", key);
    return true;
}

// With no option checked checkedId() is -1, and every addressee widget is disabled.
void MassMailDialog::applyOption()
{
    const int option = m_options->checkedId();
    m_personTo->setEnabled(option == ToPerson);
    m_personButton->setEnabled(option == ToPerson);
    m_personEmail->setEnabled(option == ToPerson);
    m_category->setEnabled(option == ToCategory);
    m_type->setEnabled(option == ToType);
    m_company->setEnabled(option == ToCompany);
    m_companyButton->setEnabled(option == ToCompany);
    // The range narrows whichever group is chosen, so its boxes follow the
    // tick, not the option.
    m_nameFrom->setEnabled(m_byName->isChecked());
    m_nameTo->setEnabled(m_byName->isChecked());
}

void MassMailDialog::choosePerson()
{
    if (!picker())
        return;
    // The person's current key is passed, so the picker can open on that person's row; if nothing
    // is chosen it returns that key and the same person is loaded again.
    const qint64 chosen = picker()(RecordKind::Person, keyOf(m_personTo), m_personButton, QStringLiteral("PersonListM"));
    // A result of 0 (no current person and nothing chosen) leaves the fields untouched;
    // setPerson()'s failure result is not used here.
    if (chosen > 0)
        setPerson(chosen);
}

void MassMailDialog::chooseCompany()
{
    if (!picker())
        return;
    const qint64 chosen = picker()(RecordKind::Company, keyOf(m_company), m_companyButton, QStringLiteral("CompanyListM"));
    if (chosen <= 0)
        return;
    Addressee company;
    // A failed lookup or a company with no name leaves the shown company and its key unchanged.
    if (!succeeded(Addressees::company(*m_gateway, chosen, &company)) || company.name.isEmpty())
        return;
    m_company->setText(company.name);
    m_company->setProperty("key", chosen);
}

void MassMailDialog::showOptions()
{
    // The server settings are read again from m_settings by checkSender() at every send, so a
    // change made here applies to the next one.
    SmtpOptionsDialog options(m_settings, this);
    ReminderPause pause;
    options.exec();
}

// Only called for a new group mailing, so Person is not checked; the default branch stands for
// Assigned. An empty combo gives key 0.
MailRecipients::GroupChoice MassMailDialog::groupChoice() const
{
    MailRecipients::GroupChoice c;
    switch (m_options->checkedId()) {
    case ToCategory:
        c.group = MailRecipients::Group::Category;
        c.key = m_category->currentIndex() >= 0 ? m_category->currentData().toInt() : 0;
        c.shownText = m_category->currentText();
        break;
    case ToType:
        c.group = MailRecipients::Group::Type;
        c.key = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
        c.shownText = m_type->currentText();
        break;
    case ToCompany:
        c.group = MailRecipients::Group::Company;
        // The picker's 64-bit key is narrowed to the int key the group choice holds.
        c.key = int(keyOf(m_company));
        c.shownText = m_company->text();
        break;
    default:
        c.group = MailRecipients::Group::Assigned;
        break;
    }
    c.documentKey = m_request.documentKey;
    c.byLastName = m_byName->isChecked();
    c.lastNameFrom = m_nameFrom->text();
    c.lastNameTo = m_nameTo->text();
    return c;
}

bool MassMailDialog::checkSender(ServerSettings &server)
{
    // The address is checked trimmed, and send() also passes it trimmed, so surrounding spaces
    // never fail the check.
    if (!MailAddress::isValidEmailAddress(m_fromEmail->text().trimmed())) {
        Prompter::instance().warn(QStringLiteral("You should enter a valid sender email address"));
        m_fromEmail->setFocus();
        return false;
    }
    server = m_settings.server();
    // A port number of 0 means the SMTP options hold no usable port; focus goes to Options, where
    // it is changed.
    if (!server.portNumber()) {
        Prompter::instance().warn(QStringLiteral("The port in the SMTP options should be a whole number from 1 to 65535"));
        m_optionsButton->setFocus();
        return false;
    }
    return true;
}

// An empty password is returned when the server needs none; false means the user cancelled the
// prompt and send() stops.
bool MassMailDialog::obtainPassword(const ServerSettings &server, QString &password)
{
    password.clear();
    if (!server.needsPassword())
        return true;
    Keyring *keyring = AppState::instance().keyring.get();
    // A password the settings can read through the keyring is used without asking.
    if (const std::optional<QString> stored = m_settings.password(keyring)) {
        password = *stored;
        return true;
    }
    Prompter::TextInput input;
    input.title = windowTitle();
    input.prompt = QStringLiteral("Password of %1 on the mail server:").arg(server.userName);
    if (!keyring || !keyring->isAvailable())
        input.prompt += QStringLiteral("\n(No keyring is available, so it is not kept.)");
    input.password = true;
    return Prompter::instance().inputText(input, password);
}

void MassMailDialog::send()
{
    if (!m_mailer || isSending())
        return;
    ServerSettings server;
    if (!checkSender(server))
        return;

    // An outbox being resumed always sends as a group, whatever option was checked before it was
    // shown.
    const bool single = !m_resume && m_options->checkedId() == ToPerson;
    QString address;
    MailRecipients::GroupQuery query;
    QVector<MailRecipients::Member> members;
    if (single) {
        // The email field comes first; if it holds no address, the name field is tried, so an
        // address typed as the name also works.
        address = emailAddressIn(m_personEmail->text());
        if (address.isEmpty())
            address = emailAddressIn(m_personTo->text());
        if (address.isEmpty()) {
            Prompter::instance().message(QStringLiteral("You should enter the person email address"), QString(),
                                         Prompter::Buttons::Ok, Prompter::Icon::None);
            m_personEmail->setFocus();
            return;
        }
    } else if (m_resume) {
        // Resuming sends only the members the outbox still marks as unsent, under the mailing's
        // original target text.
        members = m_resume->unsent();
        query.target = m_resume->mailing().target;
    } else {
        query = MailRecipients::groupQuery(groupChoice());
        const DataStatus st = MailRecipients::loadMembers(*m_gateway, query.sql, members);
        // A failed member query ends the send before any prompt or password request.
        if (!succeeded(st))
            return;
    }
    // Mail without a subject is easily taken for spam or overlooked: the
    // user confirms it is meant.
    if (!m_resume && m_subject->text().trimmed().isEmpty()
        && Prompter::instance().question(QStringLiteral("The message has no subject. Send it anyway?"), windowTitle(),
                                         Prompter::Buttons::YesNo, Prompter::Icon::Question, Prompter::Answer::No)
               != Prompter::Answer::Yes) {
        m_subject->setFocus();
        return;
    }
    QString password;
    if (!obtainPassword(server, password))
        return;

    MassMailer::Outcome outcome;
    QString target;
    // Stays 0 for single sends and for outboxes that finish.
    int left = 0; // messages kept in the outbox
    {
        // The block bounds SendingState, so the button and cursor are restored before the summary
        // and report are shown.
        SendingState sending(m_send);
        m_status->clear();
        m_time->clear();
        configureClient(*m_client, server, password, m_fromEmail->text().trimmed(), m_fromName->text(), m_attach->text());
        m_mailer->setMessagesPerMinute(server.messagesPerMinute);
        const MailContent content = m_resume ? m_resume->mailing().content : this->content();
        if (single) {
            PersonName name;
            // A typed name has key 0; the name loaded by key is passed with the content, and its
            // load result is not used.
            MailRecipients::loadPersonName(*m_gateway, int(keyOf(m_personTo)), name);
            outcome = m_mailer->sendOne(address, m_personTo->text(), name, content);
            target = m_personTo->text() + QStringLiteral(": ") + address;
        } else {
            // Sending is recorded against the document and the current user, or user key 0 when
            // there is no current-user callable.
            m_mailer->setRecordKeeping(m_gateway, m_request.documentKey, ListEnvironment::instance().currentUser
                                                                             ? ListEnvironment::instance().currentUser().userKey
                                                                             : 0);
            // m_resume is emptied here, so the resumed outbox is owned by this block and closed at
            // its end.
            std::unique_ptr<MailOutbox> outbox = std::move(m_resume);
            // Only document mailings get a new outbox, created with all the members before the
            // first message goes out.
            if (!outbox && m_request.documentKey != 0) {
                MailOutbox::Mailing mailing{m_request.documentKey, query.target,  content,
                                            m_fromEmail->text().trimmed(), m_fromName->text(), m_attach->text(),
                                            QDateTime::currentDateTime()};
                // Without an outbox the mailing still goes out; it just
                // cannot be resumed.
                if (std::optional<MailOutbox> created = MailOutbox::create(outboxPath(), mailing, members))
                    outbox = std::make_unique<MailOutbox>(std::move(*created));
            }
            // The journal is set only for this call and cleared before the outbox is destroyed at
            // the end of the block.
            m_mailer->setJournal(outbox.get());
            outcome = m_mailer->sendGroup(members, content);
            m_mailer->setJournal(nullptr);
            target = query.target;
            // A finished outbox is deleted; otherwise its unsent count goes into the report, and
            // load() offers it again next time.
            if (outbox && outbox->finished())
                outbox->discard();
            else if (outbox)
                left = int(outbox->unsent().size());
        }
    }
    m_time->setText(MassMailer::summary(outcome.sent, outcome.seconds));
    // ok is true once a send ran, even when some messages failed; the history line uses the target
    // text, e.g. "Name: address" for one person.
    m_result = {true, MassMailer::historyLine(QDateTime::currentDateTime(), outcome.sent, target)};

    QStringList report{m_time->text()};
    if (outcome.stopped)
        report << QStringLiteral("The mailing was stopped before its end.");
    if (!outcome.failures.isEmpty())
        report << MassMailer::failureReport(outcome.failures);
    if (left > 0)
        report << QStringLiteral("%1 messages stay in the outbox of this document; they are offered again when this "
                                 "window opens for it.")
                      .arg(left);
    if (!outcome.recordErrors.isEmpty())
        report << QStringLiteral("The sending could not be recorded: ") + outcome.recordErrors.join(QStringLiteral("\r\n"));
    // A stop or messages left in the outbox alone still give the information icon; only failures
    // or recording errors give a warning.
    const bool trouble = !outcome.failures.isEmpty() || !outcome.recordErrors.isEmpty();
    Prompter::instance().message(report.join(QStringLiteral("\r\n\r\n")), windowTitle(), Prompter::Buttons::Ok,
                                 trouble ? Prompter::Icon::Warning : Prompter::Icon::Information);
    // Accepting goes through done(), which saves the sender settings.
    accept();
}

void MassMailDialog::askToStop()
{
    // The stop is only requested; the mailer ends after the current message, and send() reports
    // what was sent.
    if (Prompter::instance().question(QStringLiteral("A message is being sent. Stop the mailing after it?"), windowTitle(),
                                      Prompter::Buttons::YesNo, Prompter::Icon::Question, Prompter::Answer::No)
        == Prompter::Answer::Yes)
        m_mailer->requestStop();
}

void MassMailDialog::reject()
{
    if (isSending()) {
        askToStop();
        return;
    }
    QDialog::reject();
}

void MassMailDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open while the mailer is busy.
    if (isSending()) {
        event->ignore();
        askToStop();
        return;
    }
    QDialog::closeEvent(event);
}

void MassMailDialog::done(int result)
{
    // Refused silently while sending; reject() and closeEvent() are the paths that offer to stop.
    if (isSending())
        return;
    // Runs on accept and on cancel alike, so sender texts are kept even when nothing was sent.
    rememberSender();
    QDialog::done(result);
}

void MassMailDialog::rememberSender()
{
    // Before load() there is no mailer and the fields were never filled.
    if (!m_mailer || m_resuming)
        return; // never filled, or filled from the outbox: nothing of the user's to keep
    SenderSettings s;
    s.fromName = m_fromName->text();
    s.fromEmail = m_fromEmail->text();
    s.salut1 = m_salut1->text();
    s.salut2 = m_salut2->text();
    s.salutName = m_salutMode->currentIndex() >= 0 ? m_salutMode->currentData().toInt() : 0;
    // Stored with CRLF line ends; load() turns them back into LF through plainLines().
    s.signature = crlfLines(m_signature->toPlainText());
    m_settings.writeSender(s);
}

} // namespace tess
