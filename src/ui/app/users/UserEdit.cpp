/*
 * Edits one user row in a dialog with a form, a grid of rights check boxes, a feed panel and OK
 * and Cancel buttons. loadRecord takes the gateway from ListEnvironment, turns away
 * non-administrators, fills the category and type combos, then loads the record through m_store
 * and copies it into the widgets. save reads the widgets back into a UserRecord, asks m_store for
 * a refusal, then saves through saveInUnit. The m_loaded flag keeps loading from counting as an
 * edit. The rights frame is visible only while status index 1 ("User") is chosen.
 */
#include "UserEdit.h"

#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"
#include "core/app/login/Rights.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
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
    // Text of the row's label in grid column 0.
    const char *label;
    // Caption of the row's Show box; the Edit and New boxes always get fixed captions.
    const char *showCaption;
    // Prefix of the row's field names; "Task" gives the fields TaskShow, TaskEdit, TaskNew and
    // TaskShowOnly.
    const char *stem;
    // When true, one more grid line follows with a ShowOnly box that spans columns 1 to 3.
    bool showOnly;
};

// Seven rows: five without ShowOnly give 3 boxes each (15) and two with it give 4 each (8), which
// makes 23 boxes in m_checks.
constexpr RightsRow kRightsRows[] = {
    {"Projects", "Show", "Project", false},  {"Tasks", "Show all", "Task", true},
    {"Companies", "Show", "Company", false}, {"Persons", "Show ", "Person", false},
    {"Materials", "Show", "Material", false}, {"Money", "Show", "Account", false},
    {"Documents", "Show all", "Document", true},
};

} // namespace

// Only builds the widgets; the record itself arrives later through loadRecord.
UserEdit::UserEdit(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::User)
{
    setObjectName(QStringLiteral("UserEdit"));
    setWindowTitle(QStringLiteral("User"));
    // Takes the minimize, maximize and context-help buttons off the title bar.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
                   & ~Qt::WindowContextHelpButtonHint);
    buildUi();
}

UserEdit::~UserEdit() = default;

void UserEdit::buildUi()
{
    // The bold font is used only for the form labels that the label lambda creates.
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
    // The person can only be changed through choosePerson; the "key" property holds the chosen
    // person's key, with 0 meaning none, and save reads it back from there.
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

    // buildRights also fills m_checks, which loadRecord and save walk.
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
    setOkButton(m_ok);
    connect(m_cancel, &QPushButton::clicked, this, &UserEdit::reject);
    connect(m_personButton, &QToolButton::clicked, this, &UserEdit::choosePerson);
    // textEdited fires only on typing and not on setText, so filling the boxes in loadRecord never
    // reaches markDirty from here.
    connect(m_userName, &QLineEdit::textEdited, this, &UserEdit::markDirty);
    connect(m_password, &QLineEdit::textEdited, this, &UserEdit::markDirty);
    // A status change both shows or hides the rights frame and marks the record dirty.
    connect(m_status, &QComboBox::currentIndexChanged, this, [this] {
        onStatusChosen();
        markDirty();
    });
    // currentIndexChanged also fires when the code sets the index, which is why markDirty checks
    // m_loaded.
    connect(m_category, &QComboBox::currentIndexChanged, this, &UserEdit::markDirty);
    connect(m_type, &QComboBox::currentIndexChanged, this, &UserEdit::markDirty);
}

QGroupBox *UserEdit::buildRights()
{
    auto *frame = new QGroupBox(QStringLiteral("Access permissions"), this);
    frame->setObjectName(QStringLiteral("FrameAccess"));
    auto *grid = new QGridLayout(frame);
    // Each box is named "chk" plus its field (e.g. "chkTaskShow") and stored in m_checks under the
    // field, which is also the key into UserRecord::rights.
    const auto box = [&](const QString &field, const QString &caption) {
        auto *c = new QCheckBox(caption, frame);
        c->setObjectName(QStringLiteral("chk") + field);
        m_checks.insert(field, c);
        connect(c, &QCheckBox::toggled, this, &UserEdit::markDirty);
        return c;
    };
    // line is the grid row, and it advances twice for a row with ShowOnly: Projects sits at 0,
    // Tasks at 1, TaskShowOnly at 2 and Companies at 3.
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
    // The result is false when no currentUser function has been installed in the environment.
    const auto &env = ListEnvironment::instance();
    return env.currentUser && env.currentUser().isAdministrator();
}

void UserEdit::loadRecord()
{
    const auto &env = ListEnvironment::instance();
    // The gateway stays null when the environment has no gateway function.
    m_gateway = env.gateway ? env.gateway() : nullptr;
    if (!isAdministrator()) {
        Prompter::instance().warn(QStringLiteral("Only an administrator can edit users"));
        // Because m_loaded is false, save returns false for this dialog.
        m_loaded = false;
        setEnabled(false);
        // Closes as soon as the caller has shown it (modal or not).
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    // Without a gateway, m_loaded keeps its value (false on a first load), so save refuses.
    if (!m_gateway)
        return;
    // Both combos are filled before the record is read, so the findData calls below can find the
    // stored values.
    fillGroupComboOrTell(m_category, *m_gateway, QStringLiteral("UsersGroup"));
    fillGroupComboOrTell(m_type, *m_gateway, QStringLiteral("UsersType"));

    UserRecord r;
    // The request's preset category and type are passed narrowed to int, next to the key.
    const DataStatus st = m_store.load(*m_gateway, m_request.key, {int(m_request.presets.category), int(m_request.presets.type)}, &r);
    if (!st) {
        Prompter::instance().failure(st);
        // On a load failure the dialog is disabled and m_loaded keeps its value.
        setEnabled(false);
        return;
    }
    // Index 0 is Admin and index 1 is User; these indexes are read and written as
    // UserRecord::status.
    m_status->clear();
    m_status->addItem(QStringLiteral("Admin"));
    m_status->addItem(QStringLiteral("User"));

    m_userName->setText(r.name);
    m_password->clear();
    // The box is always emptied; the placeholder only says that a stored password exists.
    m_password->setPlaceholderText(m_store.hasStoredPassword() ? QStringLiteral("(unchanged)") : QString());

    setPerson(r.person, true);

    // A status outside 0..1 gives index -1 (no selection); for example, status 2 selects nothing
    // and the rights frame is hidden.
    m_status->setCurrentIndex(r.status >= 0 && r.status < 2 ? r.status : -1);
    // This is called directly because setCurrentIndex emits nothing when the index does not
    // change.
    onStatusChosen();

    // An unknown value gives index -1, and save then writes 0 for it.
    m_category->setCurrentIndex(m_category->findData(r.category));
    m_type->setCurrentIndex(m_type->findData(r.type));
    // A right that is missing from r.rights reads as false.
    for (auto it = m_checks.constBegin(); it != m_checks.constEnd(); ++it)
        it.value()->setChecked(r.rights.value(it.key()));

    const QString name = m_userName->text();
    // A user named "sales" gives the title "sales - User", and an empty name gives "New - User".
    setWindowTitle((name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - User"));
    // A new record hands the feed 0 instead of the request's key.
    m_feed->setUser(m_gateway, m_store.isNew() ? 0 : int(m_request.key));
    applyFormFont(this);
    m_loaded = true;
    // On a reload after a save m_loaded is already true, so the widget changes above mark the
    // record dirty; setClean drops that mark.
    setClean();
}

void UserEdit::setPerson(qint64 key, bool useFullname)
{
    // The box is cleared first, so any early return leaves no person and key 0.
    m_person->clear();
    m_person->setProperty("key", qint64(0));
    if (key <= 0 || !m_gateway)
        return;
    DataStatus st;
    // useFullname is true when loading and false after a pick from the picker.
    const QString name = UserStore::personName(*m_gateway, key, useFullname, &st);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    // An empty name is treated as no person, and the key stays 0.
    if (name.isEmpty())
        return;
    m_person->setText(name);
    m_person->setProperty("key", key);
}

void UserEdit::choosePerson()
{
    // The current key lets the picker open on the person already chosen.
    const qint64 current = m_person->property("key").toLongLong();
    if (auto &picker = personPicker()) {
        qint64 chosen = 0;
        {
            // The pause object lives only for the picker call.
            ReminderPause pause;
            chosen = picker(current, m_personButton);
        }
        // A result of 0 or below keeps the current person.
        if (chosen > 0)
            setPerson(chosen, false);
    }
    // markDirty runs even when no picker is installed or the pick was cancelled.
    markDirty();
}

// Only index 1 (User) shows the rights; Admin or no selection hides them.
void UserEdit::onStatusChosen() { m_rights->setVisible(m_status->currentIndex() == 1); }

void UserEdit::markDirty()
{
    // Filling the boxes on load is no edit.
    if (m_loaded)
        RecordEditor::markDirty();
}

bool UserEdit::refuse(const QString &message, QWidget *focus)
{
    // The message is shown with only an OK button and no icon.
    Prompter::instance().message(message, QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus)
        focus->setFocus();
    // Returning false lets callers return the result of refuse directly.
    m_saved = false;
    return false;
}

bool UserEdit::save()
{
    // Without a completed load or a gateway, there is nothing to save.
    if (!m_loaded || !m_gateway)
        return false;
    if (!isAdministrator())
        return refuse(QStringLiteral("Only an administrator can edit users"), nullptr);
    UserRecord record;
    record.name = m_userName->text();
    record.password = m_password->text();
    record.person = m_person->property("key").toLongLong();
    record.status = m_status->currentIndex();
    // No category selected stores 0; the type follows the same rule.
    record.category = m_category->currentIndex() >= 0 ? m_category->currentData().toInt() : 0;
    record.type = m_type->currentIndex() >= 0 ? m_type->currentData().toInt() : 0;
    for (auto it = m_checks.constBegin(); it != m_checks.constEnd(); ++it)
        record.rights.insert(it.key(), it.value()->isChecked());
    DataStatus st;
    const UserStore::Refusal refused = m_store.refusal(*m_gateway, record, &st);
    // A database error while checking is reported as a failure and differs from a refusal.
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    if (!refused.isEmpty()) {
        // The refusal names a field, and that field's widget takes the focus.
        refuse(refused.message, refusalFocus(refused.field));
        // When the name is blank, the editor is marked clean.
        if (record.name.trimmed().isEmpty())
            setClean();
        return false;
    }
    // When the checks pass with no status chosen, the combo is set to User (index 1).
    if (m_status->currentIndex() < 0)
        m_status->setCurrentIndex(1);
    const auto &env = ListEnvironment::instance();
    // A userKey of 0 is used when no current-user function is installed.
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    // The insert and its stamp settle are kept together or not at all; a
    // refused save leaves the edits pending for another OK.
    const bool saved = saveInUnit(
        *m_gateway,
        [&](DataGateway &gateway, qint64 *key) {
            // m_store.save fills record.key, which the unit reads back through *key.
            const DataStatus done = m_store.save(gateway, &record, userKey);
            *key = record.key;
            return done;
        },
        [this] { loadRecord(); });
    if (!saved)
        return false;
    // These steps run only after a successful save: the typed password is dropped from the store,
    // the groups are remembered, and the box is emptied.
    m_store.forgetTypedPassword();
    setSavedGroups(record.category, record.type);
    if (!m_password->text().trimmed().isEmpty())
        m_password->clear();
    return true;
}

// Field::None, or any field without a widget here, gives nullptr, so refuse only shows the
// message.
QWidget *UserEdit::refusalFocus(UserStore::Refusal::Field field) const
{
    using Field = UserStore::Refusal::Field;
    switch (field) {
    case Field::UserName:
        return m_userName;
    case Field::Password:
        return m_password;
    case Field::Person:
        return m_person;
    case Field::Status:
        return m_status;
    case Field::None:
        break;
    }
    return nullptr;
}

void UserEdit::accept()
{
    // When save returns false, the dialog stays open with the edits in place.
    if (save())
        QDialog::accept();
}

void UserEdit::reject()
{
    // Closing by Cancel or by the frame (QDialog routes both here).
    closeAsking([this] { return save(); });
}

} // namespace tess
