#include "UserEdit.h"

#include "ui/app/FormFont.h"
#include "core/app/passwords/PasswordHash.h"
#include "core/app/Prompter.h"
#include "core/app/login/Rights.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "ui/widgets/FeedPanel.h"
#include "ui/widgets/GroupCombo.h"
#include "ui/widgets/PersonPicker.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Rows of the rights frame, top to bottom: label, Show caption, kind stem
// of the fields, and whether a "Show only for person" box sits below.
struct RightsRow {
    const char *label;
    const char *showCaption;
    const char *stem;
    bool showOnly;
};

constexpr RightsRow kRightsRows[] = {
    {"Projects", "Show", "Project", false},  {"Tasks", "Show all", "Task", true},
    {"Companies", "Show", "Company", false}, {"Persons", "Show ", "Person", false},
    {"Materials", "Show", "Material", false}, {"Money", "Show", "Account", false},
    {"Documents", "Show all", "Document", true},
};

// The order in which the rights are written.
const QStringList &rightsWriteOrder()
{
    static const QStringList order = {
        "CompanyEdit",  "CompanyNew",   "CompanyShow",  "DocumentEdit", "DocumentNew",  "DocumentShow",
        "DocumentShowOnly", "MaterialEdit", "MaterialNew", "MaterialShow", "PersonEdit", "PersonNew",
        "PersonShow",   "ProjectEdit",  "ProjectNew",   "ProjectShow",  "TaskEdit",     "TaskNew",
        "TaskShow",     "TaskShowOnly", "AccountEdit",  "AccountNew",   "AccountShow"};
    return order;
}

// The web database never sends the password column. The row goes back
// with one, empty unless a password was typed, which the server hashes.
void addPasswordColumn(Recordset &rs)
{
    FieldInfo f;
    f.name = f.baseColumn = QStringLiteral("UPassword");
    f.baseTable = QStringLiteral("users");
    f.type = FieldType::Text;
    rs.appendLoadedField(f);
}

QString personName(const QString &first, const QString &middle, const QString &last)
{
    return middle.isEmpty() ? first + QLatin1Char(' ') + last : first + QLatin1Char(' ') + middle + QLatin1Char(' ') + last;
}

} // namespace

UserEdit::UserEdit(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::User)
{
    setObjectName(QStringLiteral("UserEdit"));
    setWindowTitle(QStringLiteral("User"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
                   & ~Qt::WindowContextHelpButtonHint);
    buildUi();
}

UserEdit::~UserEdit() = default;

void UserEdit::buildUi()
{
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(8.4);
    bold.setBold(true);
    const auto label = [&](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setFont(bold);
        return l;
    };

    m_person = new QLineEdit(this);
    m_person->setObjectName(QStringLiteral("txtPerson"));
    m_person->setAccessibleName(QStringLiteral("Person Name"));
    m_person->setReadOnly(true);
    m_person->setProperty("key", qint64(0));
    m_personButton = new QToolButton(this);
    m_personButton->setObjectName(QStringLiteral("cmdPerson"));
    m_personButton->setText(QStringLiteral("..."));
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("txtUserName"));
    m_userName->setAccessibleName(QStringLiteral("User Name"));
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("Combo1"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_category->setAccessibleName(QStringLiteral("Category"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cmbType"));
    m_type->setAccessibleName(QStringLiteral("Type"));

    auto *form = new QGridLayout;
    auto *personRow = new QHBoxLayout;
    personRow->addWidget(m_person, 1);
    personRow->addWidget(m_personButton);
    form->addWidget(label(QStringLiteral("Person Name")), 0, 0);
    form->addLayout(personRow, 0, 1);
    form->addWidget(label(QStringLiteral("User Name")), 1, 0);
    form->addWidget(m_userName, 1, 1);
    form->addWidget(label(QStringLiteral("Status")), 2, 0);
    form->addWidget(m_status, 2, 1);
    form->addWidget(label(QStringLiteral("Password")), 3, 0);
    form->addWidget(m_password, 3, 1);
    form->addWidget(label(QStringLiteral("Category")), 4, 0);
    form->addWidget(m_category, 4, 1);
    form->addWidget(label(QStringLiteral("Type")), 5, 0);
    form->addWidget(m_type, 5, 1);

    m_rights = buildRights();

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_rights);
    m_feed = new FeedPanel(this);
    layout->addWidget(m_feed);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &UserEdit::accept);
    connect(m_cancel, &QPushButton::clicked, this, &UserEdit::reject);
    connect(m_personButton, &QToolButton::clicked, this, &UserEdit::choosePerson);
    connect(m_userName, &QLineEdit::textEdited, this, &UserEdit::markDirty);
    connect(m_password, &QLineEdit::textEdited, this, &UserEdit::markDirty);
    connect(m_status, &QComboBox::currentIndexChanged, this, [this] {
        onStatusChosen();
        markDirty();
    });
    connect(m_category, &QComboBox::currentIndexChanged, this, &UserEdit::markDirty);
    connect(m_type, &QComboBox::currentIndexChanged, this, &UserEdit::markDirty);
}

QGroupBox *UserEdit::buildRights()
{
    auto *frame = new QGroupBox(QStringLiteral("Access permissions"), this);
    frame->setObjectName(QStringLiteral("FrameAccess"));
    auto *grid = new QGridLayout(frame);
    const auto box = [&](const QString &field, const QString &caption) {
        auto *c = new QCheckBox(caption, frame);
        c->setObjectName(QStringLiteral("chk") + field);
        m_checks.insert(field, c);
        connect(c, &QCheckBox::toggled, this, &UserEdit::markDirty);
        return c;
    };
    int line = 0;
    for (const RightsRow &r : kRightsRows) {
        const QString stem = QString::fromLatin1(r.stem);
        grid->addWidget(new QLabel(QString::fromLatin1(r.label), frame), line, 0);
        grid->addWidget(box(stem + QStringLiteral("Show"), QString::fromLatin1(r.showCaption)), line, 1);
        grid->addWidget(box(stem + QStringLiteral("Edit"), QStringLiteral("Edit")), line, 2);
        grid->addWidget(box(stem + QStringLiteral("New"), QStringLiteral("New")), line, 3);
        ++line;
        if (r.showOnly) {
            grid->addWidget(box(stem + QStringLiteral("ShowOnly"), QStringLiteral("Show only for person")), line, 1,
                            1, 3);
            ++line;
        }
    }
    return frame;
}

bool UserEdit::isAdministrator() const
{
    const auto &env = ListEnvironment::instance();
    return env.currentUser && env.currentUser().isAdministrator();
}

void UserEdit::loadRecord()
{
    const auto &env = ListEnvironment::instance();
    m_gateway = env.gateway ? env.gateway() : nullptr;
    if (!isAdministrator()) {
        Prompter::instance().warn(QStringLiteral("Only an administrator can edit users"));
        m_loaded = false;
        setEnabled(false);
        // Closes as soon as the caller has shown it (modal or not).
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    if (!m_gateway)
        return;
    fillGroupComboOrTell(m_category, *m_gateway, QStringLiteral("UsersGroup"));
    fillGroupComboOrTell(m_type, *m_gateway, QStringLiteral("UsersType"));

    const DataStatus st =
        m_gateway->openRecordset(m_rs, QStringLiteral("select * from users where PKey=") + QString::number(m_request.key));
    if (!st) {
        Prompter::instance().failure(st);
        setEnabled(false);
        return;
    }
    // Over the web the stored password stays on the server: it is kept
    // unless a new one is typed, and a typed one travels for the server to
    // hash.
    m_passwordHashedByServer = !m_rs.hasField(QStringLiteral("UPassword"));
    if (m_passwordHashedByServer)
        addPasswordColumn(m_rs);
    if (m_request.key == 0 || m_rs.recordCount() == 0) {
        m_rs.addNew();
        m_rs.setValue(QStringLiteral("Categories"), m_request.presets.category);
        m_rs.setValue(QStringLiteral("cType"), m_request.presets.type);
    } else {
        m_rs.moveFirst();
    }
    m_status->clear();
    m_status->addItem(QStringLiteral("Admin"));
    m_status->addItem(QStringLiteral("User"));

    m_userName->setText(nullToEmpty(m_rs.value(QStringLiteral("UserName"))));
    const bool existing = m_rs.rows()[size_t(m_rs.currentRowIndex())].state != RowState::New;
    m_hasStoredPassword = m_passwordHashedByServer ? existing
                                                   : !nullToEmpty(m_rs.value(QStringLiteral("UPassword"))).isEmpty();
    m_password->clear();
    m_password->setPlaceholderText(m_hasStoredPassword ? QStringLiteral("(unchanged)") : QString());

    setPerson(wholeOrZero(m_rs.value(QStringLiteral("PersonKey"))), true);

    const int status = wholeOrZero(m_rs.value(QStringLiteral("Status")));
    m_storedStatus = m_rs.value(QStringLiteral("Status")).isNull() ? -1 : status;
    m_status->setCurrentIndex(status >= 0 && status < 2 ? status : -1);
    onStatusChosen();

    m_category->setCurrentIndex(m_category->findData(wholeOrZero(m_rs.value(QStringLiteral("Categories")))));
    m_type->setCurrentIndex(m_type->findData(wholeOrZero(m_rs.value(QStringLiteral("cType")))));
    for (auto it = m_checks.constBegin(); it != m_checks.constEnd(); ++it)
        it.value()->setChecked(wholeOrZero(m_rs.value(it.key())) == 1);

    const QString name = m_userName->text();
    setWindowTitle((name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - User"));
    m_feed->setUser(m_gateway, existing ? int(m_request.key) : 0);
    applyFormFont(this);
    m_loaded = true;
    m_ok->setEnabled(false);
}

void UserEdit::setPerson(qint64 key, bool useFullname)
{
    m_person->clear();
    m_person->setProperty("key", qint64(0));
    if (key <= 0 || !m_gateway)
        return;
    Recordset rs;
    const DataStatus st = m_gateway->openRecordset(
        rs, QStringLiteral("select FirstName,MiddleName,LastName,Fullname from Person where PKey=") + QString::number(key));
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (rs.recordCount() == 0)
        return;
    rs.moveFirst();
    const QString full = nullToEmpty(rs.value(QStringLiteral("Fullname")));
    m_person->setText(useFullname && !full.isEmpty()
                          ? full
                          : personName(nullToEmpty(rs.value(QStringLiteral("FirstName"))),
                                       nullToEmpty(rs.value(QStringLiteral("MiddleName"))),
                                       nullToEmpty(rs.value(QStringLiteral("LastName")))));
    m_person->setProperty("key", key);
}

void UserEdit::choosePerson()
{
    const qint64 current = m_person->property("key").toLongLong();
    if (auto &picker = personPicker()) {
        qint64 chosen = 0;
        {
            ReminderPause pause;
            chosen = picker(current, m_personButton);
        }
        if (chosen > 0)
            setPerson(chosen, false);
    }
    markDirty();
}

void UserEdit::onStatusChosen() { m_rights->setVisible(m_status->currentIndex() == 1); }

void UserEdit::markDirty()
{
    if (m_loaded)
        m_ok->setEnabled(true);
}

bool UserEdit::isDirty() const { return m_ok->isEnabled(); }

bool UserEdit::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().message(message, QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus)
        focus->setFocus();
    m_saved = false;
    return false;
}

bool UserEdit::save()
{
    if (!m_loaded || !m_gateway)
        return false;
    if (!isAdministrator())
        return refuse(QStringLiteral("Only an administrator can edit users"), nullptr);
    const QString name = m_userName->text();
    if (name.trimmed().isEmpty()) {
        refuse(QStringLiteral("You should enter User Name"), m_userName);
        m_ok->setEnabled(false);
        return false;
    }
    const qint64 ownKey = m_rs.value(QStringLiteral("PKey")).isNull() ? 0 : m_request.key;
    {
        Recordset same;
        const DataStatus st = m_gateway->openRecordset(
            same, QStringLiteral("select pkey from users where UserName='") + sqlText(name) + QStringLiteral("' and PKey<>")
                      + QString::number(ownKey));
        if (!st) {
            Prompter::instance().failure(st);
            return false;
        }
        if (same.recordCount() > 0)
            return refuse(QStringLiteral("This User Name in use.Change it"), m_userName);
    }
    const QString password = m_password->text();
    if (password.trimmed().isEmpty() && !m_hasStoredPassword)
        return refuse(QStringLiteral("You should enter password"), m_password);
    const qint64 personKey = m_person->property("key").toLongLong();
    if (personKey <= 0)
        return refuse(QStringLiteral("You should select person name"), m_person);

    if (m_status->currentIndex() < 0)
        m_status->setCurrentIndex(1);
    const int status = m_status->currentIndex();
    if (m_storedStatus == 0 && status == 1) {
        // Somebody must be left to manage the users.
        Recordset admins;
        const DataStatus st = m_gateway->openRecordset(
            admins, QStringLiteral("select pkey from users where Status=0 and PKey<>") + QString::number(ownKey));
        if (!st) {
            Prompter::instance().failure(st);
            return false;
        }
        if (admins.recordCount() == 0)
            return refuse(QStringLiteral("The last administrator cannot be made a user"), m_status);
    }

    QString storedPassword; // a hash, or over the web the typed text the server hashes
    if (!password.trimmed().isEmpty() && m_passwordHashedByServer) {
        storedPassword = password;
    } else if (!password.trimmed().isEmpty()) {
        storedPassword = PasswordHash::hash(password);
        if (storedPassword.isEmpty()) {
            Prompter::instance().error(QStringLiteral("The password could not be stored"));
            return false;
        }
    }
    try {
        m_rs.setValue(QStringLiteral("UserName"), name);
        if (!storedPassword.isEmpty())
            m_rs.setValue(QStringLiteral("UPassword"), storedPassword);
        m_rs.setValue(QStringLiteral("PersonKey"), personKey);
        m_rs.setValue(QStringLiteral("cType"), m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0);
        m_rs.setValue(QStringLiteral("Categories"),
                      m_category->currentIndex() >= 0 ? m_category->currentData().toInt() : 0);
        m_rs.setValue(QStringLiteral("Status"), status);
        if (status == 1)
            for (const QString &field : rightsWriteOrder())
                m_rs.setValue(field, m_checks.value(field)->isChecked() ? 1 : 0);
    } catch (const DataError &e) {
        Prompter::instance().error(DataStatus::failure(e.number(), e.description()).text());
        return false;
    }
    const auto &env = ListEnvironment::instance();
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    int key = 0;
    DataStatus st;
    {
        // The insert and its stamp settle are kept together or not at all;
        // a refused save leaves the edits pending for another OK.
        DataGateway::Transaction unit(*m_gateway);
        st = unit.status();
        if (st)
            st = InsertProtocol::saveRecord(*m_gateway, m_rs, QStringLiteral("users"), userKey, &key);
        if (st)
            st = unit.commit();
    }
    if (!st) {
        if (!st.reported && reportSaveFailure(st, windowTitle()) == SaveFailureChoice::Reload)
            loadRecord();
        return false;
    }
    if (m_passwordHashedByServer) {
        // Saved: the typed password is not kept in memory.
        const int c = m_rs.fieldIndex(QStringLiteral("UPassword"));
        for (Recordset::Row &r : m_rs.rows()) {
            r.values[c] = QVariant();
            if (!r.original.isEmpty())
                r.original[c] = QVariant();
        }
    }
    m_request.key = key;
    m_request.presets.category = m_category->currentIndex() >= 0 ? m_category->currentData().toInt() : 0;
    m_request.presets.type = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
    m_storedStatus = status;
    if (!storedPassword.isEmpty()) {
        m_hasStoredPassword = true;
        m_password->clear();
    }
    notifyList();
    m_ok->setEnabled(false);
    m_saved = true;
    return true;
}

void UserEdit::accept()
{
    if (save())
        QDialog::accept();
}

void UserEdit::reject()
{
    // Closing by Cancel or by the frame (QDialog routes both here).
    closeAsking([this] { return save(); });
}

} // namespace tess
