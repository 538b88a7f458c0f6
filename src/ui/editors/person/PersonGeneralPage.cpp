/*
 * Builds and runs the person editor's "General" page: a grid of labelled boxes for the person's
 * own fields. Most text boxes are recorded in m_fields with the PersonRecord member they map to.
 * That lets showRecord and write move all of them through EditorSupport in one pass. Title,
 * birthday, company, groups and hourly rate are handled one by one. Boxes bound to RememberedBoxes
 * files keep what was typed there, and user edits are reported through edited(). The company
 * button only emits companyClicked; the editor makes the choice and then calls setCompany.
 */
#include "PersonGeneralPage.h"

#include "ui/app/RememberedBoxes.h"

#include "ui/editors/EditorSupport.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/person/PersonStore.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

namespace tess {

namespace {

// The birthday box shows nothing at this date: the person has none.

} // namespace

PersonGeneralPage::PersonGeneralPage(RememberedBoxes *remembered, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameGeneral"));
    build(remembered);
}

// Each box made here forwards textEdited as edited(). textEdited fires on user typing, not on
// setText, so showRecord does not mark the editor dirty.
QLineEdit *PersonGeneralPage::line(const char *name, const QString &accessible)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessible);
    connect(box, &QLineEdit::textEdited, this, &PersonGeneralPage::edited);
    return box;
}

void PersonGeneralPage::build(RememberedBoxes *remembered)
{
    // Left-hand pairs go into grid columns 0 and 1 and right-hand ones into 2 and 3. Each side
    // keeps its own row counter, so both fill from the top independently.
    auto *grid = new QGridLayout(this);
    int leftRow = 0;
    // inputLayout lets a row hold a layout, such as the company box with its button, while the
    // label's buddy is still the input box itself.
    const auto addLeft = [&](const QString &caption, QWidget *input, QLayout *inputLayout = nullptr) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(input);
        grid->addWidget(label, leftRow, 0);
        if (inputLayout)
            grid->addLayout(inputLayout, leftRow, 1);
        else
            grid->addWidget(input, leftRow, 1);
        ++leftRow;
    };
    int rightRow = 0;
    const auto addRight = [&](const QString &caption, QWidget *input) {
        // An empty caption puts the box in column 3 with no label, directly under the previous
        // box, as for the extra address lines.
        if (caption.isEmpty()) {
            grid->addWidget(input, rightRow, 3);
        } else {
            auto *label = new QLabel(caption, this);
            label->setBuddy(input);
            grid->addWidget(label, rightRow, 2);
            grid->addWidget(input, rightRow, 3);
        }
        ++rightRow;
    };
    using R = PersonRecord;
    // Besides building the box, this records it in m_fields with its member pointer and trimming
    // flag, and the caption becomes the box's accessible name.
    const auto field = [&](const char *name, QString R::*member, const QString &caption, bool trimmed) {
        QLineEdit *box = line(name, caption);
        m_fields.append({box, member, trimmed});
        return box;
    };

    m_title = new QComboBox(this);
    m_title->setObjectName(QStringLiteral("cmbTitle"));
    // The title is editable, so any text can be typed; the three items are only offered choices.
    m_title->setEditable(true);
    m_title->setAccessibleName(QStringLiteral("Title"));
    m_title->addItems({QStringLiteral("Mr."), QStringLiteral("Ms."), QStringLiteral("Dr.")});
    connect(m_title, &QComboBox::currentTextChanged, this, &PersonGeneralPage::edited);
    addLeft(QStringLiteral("Title"), m_title);
    m_first = field("txtFirstName", &R::firstName, QStringLiteral("First Name"), true);
    addLeft(QStringLiteral("First Name"), m_first);
    m_middle = field("txtMiddleName", &R::middleName, QStringLiteral("Middle Name"), true);
    addLeft(QStringLiteral("Middle Name"), m_middle);
    m_last = field("txtLastName", &R::lastName, QStringLiteral("Last Name"), true);
    addLeft(QStringLiteral("Last Name"), m_last);
    addLeft(QStringLiteral("Suffix"), field("txtSuffix", &R::suffix, QStringLiteral("Suffix"), false));

    m_birthday = new DateBox(QStringLiteral("dtBirthday"), QStringLiteral("Birthday"), this);
    // The birthday may be left empty.
    m_birthday->setNullable(true);
    connect(m_birthday, &DateBox::edited, this, &PersonGeneralPage::edited);
    addLeft(QStringLiteral("Birthday"), m_birthday);

    m_company = line("txtCompany", QStringLiteral("Company"));
    // The company box cannot be typed into; it changes only through setCompany, and a "key" of 0
    // means no company.
    m_company->setReadOnly(true);
    m_company->setProperty("key", 0);
    m_companyButton = new QToolButton(this);
    m_companyButton->setObjectName(QStringLiteral("cmdCompany"));
    m_companyButton->setText(QStringLiteral("..."));
    m_companyButton->setAccessibleName(QStringLiteral("Choose company"));
    connect(m_companyButton, &QToolButton::clicked, this, &PersonGeneralPage::companyClicked);
    auto *companyRow = new QHBoxLayout;
    companyRow->addWidget(m_company, 1);
    companyRow->addWidget(m_companyButton);
    // The company row is passed as a layout, so the box and its button share the input cell.
    addLeft(QStringLiteral("Company"), m_company, companyRow);

    QLineEdit *department = field("txtDepartment", &R::department, QStringLiteral("Department"), false);
    remembered->bind(department, QStringLiteral("afdepartment.dat"));
    addLeft(QStringLiteral("Department"), department);
    QLineEdit *jobTitle = field("txtJobTitle", &R::jobTitle, QStringLiteral("Job Title"), false);
    remembered->bind(jobTitle, QStringLiteral("afjobtitle.dat"));
    addLeft(QStringLiteral("Job Title"), jobTitle);
    addLeft(QStringLiteral("FAX"), field("txtFax", &R::fax, QStringLiteral("FAX"), false));

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_category->setAccessibleName(QStringLiteral("Category"));
    // activated fires only on a user's choice, so selectGroup in showRecord does not report an
    // edit.
    connect(m_category, &QComboBox::activated, this, &PersonGeneralPage::edited);
    addLeft(QStringLiteral("Category"), m_category);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cmbType"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    connect(m_type, &QComboBox::activated, this, &PersonGeneralPage::edited);
    addLeft(QStringLiteral("Type"), m_type);

    // The hourly rate is not in m_fields, because it is a number: showRecord formats it and write
    // parses it.
    m_rate = line("txtHourlyRate", QStringLiteral("Hourly rate"));
    m_rate->setAlignment(Qt::AlignRight);
    addLeft(QStringLiteral("Hourly rate"), m_rate);
    addLeft(QStringLiteral("Mobile phone"), field("txtMobilePhone", &R::mobilePhone, QStringLiteral("Mobile phone"), false));
    addLeft(QStringLiteral("Web page"), field("txtWebPage", &R::webPage, QStringLiteral("Web page"), true));

    addRight(QStringLiteral(" Address"), field("txtAddress", &R::street, QStringLiteral("Address"), true));
    addRight(QString(), field("txtAddress2", &R::street2, QStringLiteral("Address line 2"), true));
    addRight(QString(), field("txtAddress3", &R::street3, QStringLiteral("Address line 3"), true));
    addRight(QString(), field("txtPhone2", &R::phone2, QStringLiteral("Address line 4"), false));
    // Each entry gives box name, record member, label, remembered file and trimming flag.
    const struct {
        const char *name;
        QString R::*field;
        const char *caption, *file;
        bool trimmed;
    } remembers[] = {{"txtCity", &R::city, "City:", "afcity.dat", false},
                     {"txtState", &R::state, "State:", "afstate.dat", true},
                     {"txtPostalCode", &R::postalCode, "Zip:", "afzip.dat", true},
                     {"txtCountry", &R::country, "Country:", "afcountry.dat", true}};
    for (const auto &r : remembers) {
        // The accessible name is the label without its last character, so "City:" becomes "City".
        QLineEdit *box = field(r.name, r.field, QString::fromLatin1(r.caption).chopped(1), r.trimmed);
        remembered->bind(box, QLatin1String(r.file));
        addRight(QLatin1String(r.caption), box);
    }
    addRight(QStringLiteral("Phone:"), field("txtPhone", &R::phone, QStringLiteral("Phone"), false));
    m_email = field("txtEmailAddress", &R::email, QStringLiteral("Email"), true);
    m_email->setToolTip(QStringLiteral("Double click to write a message"));
    // The filter catches double-clicks on the email box (see eventFilter).
    m_email->installEventFilter(this);
    addRight(QStringLiteral("Email:"), m_email);
    // The stretch row below the longer column keeps all rows packed at the top, and the input
    // columns 1 and 3 take any extra width.
    grid->setRowStretch(qMax(leftRow, rightRow), 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

void PersonGeneralPage::fillLists(DataGateway &gateway)
{
    EditorSupport::fillGroupCombo(m_category, gateway, QStringLiteral("PersonGroup"));
    EditorSupport::fillGroupCombo(m_type, gateway, QStringLiteral("PersonType"));
}

void PersonGeneralPage::showRecord(const PersonRecord &record, DataGateway &gateway)
{
    EditorSupport::showFields(m_fields, record);
    m_title->setEditText(record.title);
    m_birthday->setDate(record.birthday);
    // The rate is shown with two decimals, so 12.5 appears as "12.50".
    m_rate->setText(QString::number(record.hourlyRate, 'f', 2));
    EditorSupport::selectGroup(m_category, record.category);
    EditorSupport::selectGroup(m_type, record.type);
    // The box is reset first because setCompany keeps the old text and key when the lookup returns
    // no name. Without this reset, a person without a company would show the previous person's
    // company.
    m_company->clear();
    m_company->setProperty("key", 0);
    setCompany(gateway, int(record.company));
}

void PersonGeneralPage::setCompany(DataGateway &gateway, int companyKey)
{
    // The displayed name comes from EditorSupport::companyDisplayName; an empty result keeps the
    // box unchanged.
    const QString name = EditorSupport::companyDisplayName(gateway, companyKey);
    if (name.isEmpty())
        return; // none, or gone meanwhile: the box keeps what it showed
    m_company->setText(name);
    m_company->setProperty("key", companyKey);
}

bool PersonGeneralPage::checkInput()
{
    // One non-blank name, first or last, is enough.
    if (firstName().isEmpty() && lastName().isEmpty()) {
        Prompter::instance().message(PersonStore::blankNameMessage(), QString(), Prompter::Buttons::Ok,
                                     Prompter::Icon::None);
        m_first->setFocus();
        return false;
    }
    if (DateBox *refused = DateBox::commitAll(this)) {
        Prompter::instance().warn(refused->refusal());
        refused->setFocus();
        return false;
    }
    // The parsed rate is not kept; write() reads the box again through numberOrZero.
    double rate = 0;
    return EditorSupport::checkNumberBox(m_rate, QStringLiteral("Hourly rate"), &rate);
}

void PersonGeneralPage::write(PersonRecord &record) const
{
    EditorSupport::writeFields(m_fields, record);
    record.title = m_title->currentText();
    record.birthday = m_birthday->date();
    // Name and key both come from the company box; the key is 0 when no company was set.
    record.companyName = m_company->text();
    record.company = m_company->property("key").toInt();
    record.category = category();
    record.type = type();
    record.hourlyRate = numberOrZero(m_rate->text());
}

// The names are trimmed, so a name made only of spaces counts as blank in checkInput and in
// PersonEditor::save.
QString PersonGeneralPage::firstName() const { return m_first->text().trimmed(); }
QString PersonGeneralPage::middleName() const { return m_middle->text().trimmed(); }
QString PersonGeneralPage::lastName() const { return m_last->text().trimmed(); }
QString PersonGeneralPage::email() const { return m_email->text().trimmed(); }
int PersonGeneralPage::category() const { return EditorSupport::groupOf(m_category); }
int PersonGeneralPage::type() const { return EditorSupport::groupOf(m_type); }

bool PersonGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the email box opens a message to the trimmed address and is consumed. All
    // other events go on to QWidget.
    if (watched == m_email && event->type() == QEvent::MouseButtonDblClick) {
        composeMail(email(), QStringLiteral("From"), QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tess
