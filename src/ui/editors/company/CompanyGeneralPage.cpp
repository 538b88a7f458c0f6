/*
 * Builds and runs the company editor's general page. build lays out every box once, and line
 * creates each text box; when line is given a CompanyRecord member it registers the box in
 * m_fields, so EditorSupport::showFields and writeFields move those plain strings in and out.
 * Values that are not plain strings are handled by hand in showRecord and write: the contact and
 * parent keys, credit limit, comments, combos and the inactive tick. User edits emit edited, while
 * the pick buttons only emit contactClicked or parentClicked, and the owner answers through
 * setContact or setParent. Several methods find the address, bank and term boxes again by the
 * object names given in build, so those names must stay in step.
 */
#include "CompanyGeneralPage.h"

#include "ui/app/RememberedBoxes.h"

#include "ui/editors/EditorSupport.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/company/CompanyStore.h"
#include "core/editors/company/CompanyName.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <array>

namespace tess {

namespace {

// Gives the box stretch factor 1, so it takes the row's spare width while the pick button keeps
// its own size.
QHBoxLayout *boxWithButton(QLineEdit *box, QToolButton *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(button);
    return row;
}

} // namespace

CompanyGeneralPage::CompanyGeneralPage(RememberedBoxes *remembered, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameGeneral"));
    build(remembered);
}

// A maxLength of 0 or less leaves Qt's default limit. textEdited fires only when the user types,
// so the setText calls in showRecord never emit edited. A null field keeps the box out of
// m_fields; the credit limit and parent boxes use this because their values are converted or kept
// elsewhere.
QLineEdit *CompanyGeneralPage::line(const char *name, QString CompanyRecord::*field, const QString &caption, int maxLength)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    connect(box, &QLineEdit::textEdited, this, &CompanyGeneralPage::edited);
    if (field)
        m_fields.append({box, field, false});
    return box;
}

void CompanyGeneralPage::build(RememberedBoxes *remembered)
{
    auto *grid = new QGridLayout(this);
    // Makes a label whose mnemonic moves focus to the given input.
    const auto labelled = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };

    m_name = line("txtCompanyName", &CompanyRecord::name, QStringLiteral("Company Name"), 60);
    grid->addWidget(labelled(QStringLiteral("Company Name"), m_name), 0, 0);
    grid->addWidget(m_name, 0, 1);
    m_inactive = new QCheckBox(QStringLiteral("Inactive"), this);
    m_inactive->setObjectName(QStringLiteral("chkInActive"));
    connect(m_inactive, &QCheckBox::clicked, this, &CompanyGeneralPage::edited);
    grid->addWidget(m_inactive, 0, 2);
    m_contact = line("txtContact", &CompanyRecord::contact, QStringLiteral("Contact"), 150);
    m_contact->setReadOnly(true);
    m_contactButton = EditorSupport::pickButton(this, "cmdContact", QStringLiteral("Choose contact"));
    grid->addWidget(labelled(QStringLiteral("Contact"), m_contact), 1, 0);
    grid->addLayout(boxWithButton(m_contact, m_contactButton), 1, 1);
    connect(m_contactButton, &QToolButton::clicked, this,
            [this] { emit contactClicked(false, m_contactButton, m_contact->property("key").toLongLong()); });

    // The two address blocks side by side, "=>" between them.
    // An address's fields: four lines, then city, state, country and zip.
    using Address = std::array<QString CompanyRecord::*, 8>;
    // Object names are "txt" + prefix + part, so prefix "Billing" gives txtBillingAddress1 to
    // txtBillingAddress4 and txtBillingCity. copyBillingToShipping, billing and shipping look the
    // boxes up by exactly these names.
    const auto addressBlock = [&](const QString &title, const char *prefix, const Address &fields) {
        auto *frame = new QGroupBox(title, this);
        auto *g = new QGridLayout(frame);
        for (int i = 1; i <= 4; ++i) {
            const QByteArray name = QByteArray("txt") + prefix + "Address" + QByteArray::number(i);
            QLineEdit *box = line(name.constData(), fields[size_t(i - 1)], QStringLiteral("%1 line %2").arg(title).arg(i));
            g->addWidget(box, i - 1, 0, 1, 2);
        }
        // This order must match fields[4..7] of the Address array (City, State, Country,
        // PostalCode), because row also serves as the index into fields.
        const struct {
            const char *part, *caption, *file;
        } parts[] = {{"City", "City:", "afcity.dat"},
                     {"State", "State:", "afstate.dat"},
                     {"Country", "Country:", "afcountry.dat"},
                     {"PostalCode", "Zip:", "afzip.dat"}};
        // Rows 0 to 3 hold the four address lines, so the parts start at grid row 4, which is also
        // fields[4].
        int row = 4;
        for (const auto &p : parts) {
            const QByteArray name = QByteArray("txt") + prefix + p.part;
            // The accessible name drops the caption's trailing colon: "City:" in the "Billing
            // Address" block gives "Billing Address City".
            QLineEdit *box = line(name.constData(), fields[size_t(row)],
                                  title + QLatin1Char(' ') + QString::fromLatin1(p.caption).chopped(1));
            // Each part box is bound to its own remembered-values file, and billing and shipping
            // share the same file for a part.
            remembered->bind(box, QLatin1String(p.file));
            g->addWidget(labelled(QLatin1String(p.caption), box), row, 0);
            g->addWidget(box, row, 1);
            ++row;
        }
        return frame;
    };
    auto *addresses = new QHBoxLayout;
    using R = CompanyRecord;
    addresses->addWidget(addressBlock(QStringLiteral("Billing Address"), "Billing",
                                      {&R::billingAddress1, &R::billingAddress2, &R::billingAddress3,
                                       &R::billingAddress4, &R::billingCity, &R::billingState, &R::billingCountry,
                                       &R::billingPostalCode}));
    auto *copy = new QPushButton(QStringLiteral("=>"), this);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    copy->setAccessibleName(QStringLiteral("Copy the billing address to the shipping address"));
    copy->setMaximumWidth(40);
    connect(copy, &QPushButton::clicked, this, &CompanyGeneralPage::copyBillingToShipping);
    addresses->addWidget(copy);
    // The prefix "Shipp" gives names such as txtShippCity, which copyBillingToShipping and
    // shipping depend on.
    addresses->addWidget(addressBlock(QStringLiteral("Shipping Address"), "Shipp",
                                      {&R::shippAddress1, &R::shippAddress2, &R::shippAddress3, &R::shippAddress4,
                                       &R::shippCity, &R::shippState, &R::shippCountry, &R::shippPostalCode}));
    // The address row spans all four grid columns.
    grid->addLayout(addresses, 2, 0, 1, 4);

    // pair captures row by reference, so each ++row below moves the following pairs down one grid
    // row. Columns 0/1 and 2/3 are label/input pairs.
    int row = 3;
    const auto pair = [&](const QString &caption, QWidget *input, int column, QLayout *inputLayout = nullptr) {
        grid->addWidget(labelled(caption, input), row, column);
        if (inputLayout)
            grid->addLayout(inputLayout, row, column + 1);
        else
            grid->addWidget(input, row, column + 1);
    };
    pair(QStringLiteral("Phone:"), line("txtPhone1", &CompanyRecord::phone1, QStringLiteral("Phone")), 0);
    grid->addWidget(line("txtPhone2", &CompanyRecord::phone2, QStringLiteral("Phone 2")), row, 2, 1, 2); // under one "Phone:"
    ++row;
    pair(QStringLiteral("FAX"), line("txtFax", &CompanyRecord::fax, QStringLiteral("FAX"), 50), 0);
    m_email = line("txtEmail", &CompanyRecord::email, QStringLiteral("Email"));
    m_email->setToolTip(QStringLiteral("Double click to write a message"));
    // The page filters the email box's events so that eventFilter can catch a double-click.
    m_email->installEventFilter(this);
    pair(QStringLiteral("Email:"), m_email, 2);
    ++row;
    pair(QStringLiteral("Web:"), line("txtWebpage", &CompanyRecord::webPage, QStringLiteral("Web")), 0);
    pair(QStringLiteral("Account No"), line("txtAccountNumber", &CompanyRecord::accountNumber, QStringLiteral("Account No")), 2);
    ++row;
    QLineEdit *bank = line("txtBank", &CompanyRecord::bank, QStringLiteral("Bank"));
    remembered->bind(bank, QStringLiteral("afbank.dat"));
    pair(QStringLiteral("Bank"), bank, 0);
    m_altContact = line("txtAltContact", &CompanyRecord::altContact, QStringLiteral("Alt. Contact"), 150);
    m_altContact->setReadOnly(true);
    m_altContactButton = EditorSupport::pickButton(this, "cmdAltContact", QStringLiteral("Choose alternative contact"));
    connect(m_altContactButton, &QToolButton::clicked, this,
            [this] { emit contactClicked(true, m_altContactButton, m_altContact->property("key").toLongLong()); });
    // The label's buddy is the alt. contact box itself, while the box and its button go into the
    // grid through the layout.
    pair(QStringLiteral("Alt. Contact"), m_altContact, 2, boxWithButton(m_altContact, m_altContactButton));
    ++row;
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_category->setAccessibleName(QStringLiteral("Category"));
    // activated fires only on a user's choice, so selectGroup in showRecord does not emit edited.
    connect(m_category, &QComboBox::activated, this, &CompanyGeneralPage::edited);
    pair(QStringLiteral("Category"), m_category, 0);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cmbCompanyType"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    connect(m_type, &QComboBox::activated, this, &CompanyGeneralPage::edited);
    pair(QStringLiteral("Type:"), m_type, 2);
    ++row;
    pair(QStringLiteral("Resale No."), line("txtResaleNumber", &CompanyRecord::resaleNumber, QStringLiteral("Resale No.")), 0);
    // No record field: the credit limit is a number, converted in showRecord, checked in
    // checkInput and written in write.
    m_creditLimit = line("txtCreditLimit", nullptr, QStringLiteral("Credit Limit"));
    m_creditLimit->setAlignment(Qt::AlignRight);
    pair(QStringLiteral("Credit Limit"), m_creditLimit, 2);
    ++row;
    QLineEdit *term = line("txtPaymentTerm", &CompanyRecord::paymentTerm, QStringLiteral("Payment term"));
    remembered->bind(term, QStringLiteral("afterm.dat"));
    pair(QStringLiteral("Payment term"), term, 0);
    m_hasParent = new QCheckBox(QStringLiteral("Parent Company"), this);
    m_hasParent->setObjectName(QStringLiteral("chkParent"));
    m_parent = line("txtParent", nullptr, QStringLiteral("Parent Company name"));
    m_parent->setReadOnly(true);
    // Key 0 means no parent is chosen; setParent, checkInput and write all read this property
    // back.
    m_parent->setProperty("key", 0);
    m_parentButton = EditorSupport::pickButton(this, "cmdParent", QStringLiteral("Choose parent company"));
    // The tick enables or clears the parent box before edited is emitted, so listeners see the new
    // state.
    connect(m_hasParent, &QCheckBox::clicked, this, [this](bool on) {
        parentTicked(on);
        emit edited();
    });
    connect(m_parentButton, &QToolButton::clicked, this,
            [this] { emit parentClicked(m_parentButton, m_parent->property("key").toLongLong()); });
    grid->addWidget(m_hasParent, row, 2);
    grid->addLayout(boxWithButton(m_parent, m_parentButton), row, 3);
    ++row;
    m_comments = new QPlainTextEdit(this);
    m_comments->setObjectName(QStringLiteral("txtComments"));
    m_comments->setAccessibleName(QStringLiteral("Comments"));
    m_comments->setMaximumHeight(80);
    // textChanged also fires on setPlainText, so only changes made while the box has focus count
    // as edits; the fill in showRecord therefore does not.
    connect(m_comments, &QPlainTextEdit::textChanged, this, [this] {
        if (m_comments->hasFocus())
            emit edited();
    });
    pair(QStringLiteral("Comments:"), m_comments, 0);
    grid->addWidget(m_comments, row, 1, 1, 3);
    // Columns 1 and 3 (the inputs) take the spare width, and the empty row after the last one
    // takes the spare height, so the rows stay at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row + 1, 1);
    // Starts with no parent: box and button disabled, key 0.
    parentTicked(false);
}

// Fills the category and type combos from the CompanyGroup and CompanyType groups; it must run
// before showRecord so that selectGroup can find the record's values.
void CompanyGeneralPage::fillLists(DataGateway &gateway)
{
    EditorSupport::fillGroupCombo(m_category, gateway, QStringLiteral("CompanyGroup"));
    EditorSupport::fillGroupCombo(m_type, gateway, QStringLiteral("CompanyType"));
}

// Plain text fields go through m_fields and the rest are set by hand. Keys are kept in each box's
// "key" property, which the pick buttons and write read back. A record without a credit limit
// shows an empty box.
void CompanyGeneralPage::showRecord(const CompanyRecord &record)
{
    EditorSupport::showFields(m_fields, record);
    m_contact->setProperty("key", int(record.contactKey));
    m_altContact->setProperty("key", int(record.altContactKey));
    m_inactive->setChecked(record.inactive);
    m_creditLimit->setText(record.hasCreditLimit ? QString::number(record.creditLimit) : QString());
    m_comments->setPlainText(record.comments);
    EditorSupport::selectGroup(m_category, record.category);
    EditorSupport::selectGroup(m_type, record.type);
    // The previous record's parent is cleared first. showParent leaves the box untouched when
    // parentName is empty, so a record with parent 5 but no name shows the tick with an empty box,
    // and write then saves parent 0.
    m_parent->clear();
    m_parent->setProperty("key", 0);
    m_hasParent->setChecked(record.parent > 0);
    parentTicked(record.parent > 0);
    if (record.parent > 0)
        showParent(record.parentName, int(record.parent));
}

// An empty display name leaves both box and key as they were.
void CompanyGeneralPage::showParent(const QString &display, int companyKey)
{
    if (display.isEmpty())
        return;
    m_parent->setText(display);
    m_parent->setProperty("key", companyKey);
}

// Unticking also drops the chosen parent, so a later tick starts from key 0.
void CompanyGeneralPage::parentTicked(bool on)
{
    m_parent->setEnabled(on);
    m_parentButton->setEnabled(on);
    if (!on) {
        m_parent->clear();
        m_parent->setProperty("key", 0);
    }
}

// Nothing happens for a cancelled pick (key 0 or less) or for the parent already shown.
// ancestorRefusal decides whether companyKey may be the parent of ownKey; a read failure or a
// refusal each ends with a message and leaves the shown parent unchanged.
void CompanyGeneralPage::setParent(DataGateway &gateway, int companyKey, int ownKey)
{
    if (companyKey <= 0 || companyKey == m_parent->property("key").toInt())
        return;
    DataStatus st;
    const QString why = CompanyStore::ancestorRefusal(gateway, ownKey, companyKey, &st);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (!why.isEmpty()) {
        Prompter::instance().message(why, QString(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    showParent(EditorSupport::companyDisplayName(gateway, companyKey), companyKey);
    emit edited();
}

void CompanyGeneralPage::setContact(DataGateway &gateway, bool alternative, int personKey)
{
    // The person's first two columns are shown joined by one space, so "x" and "y" give "x y", and
    // a null column shows as empty.
    const PickedRow rs = PickedRecords::personName(gateway, personKey);
    if (!EditorSupport::found(rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    QLineEdit *box = alternative ? m_altContact : m_contact;
    box->setText(nullToEmpty(rs.at(0)) + QLatin1Char(' ') + nullToEmpty(rs.at(1)));
    box->setProperty("key", personKey);
    emit edited();
}

void CompanyGeneralPage::copyBillingToShipping()
{
    // These suffixes are shared by both blocks' object names; each pair is copied by name, so
    // their order does not matter.
    const char *parts[] = {"Address1", "Address2", "Address3", "Address4", "City", "Country", "PostalCode", "State"};
    for (const char *p : parts) {
        auto *from = findChild<QLineEdit *>(QStringLiteral("txtBilling") + QLatin1String(p));
        auto *to = findChild<QLineEdit *>(QStringLiteral("txtShipp") + QLatin1String(p));
        // A missing or read-only shipping box is skipped, and edited is emitted even when nothing
        // changed.
        if (from && to && !to->isReadOnly())
            to->setText(from->text());
    }
    emit edited();
}

// Checks run in the order name, credit limit, parent; the first failure shows its message, focuses
// the offending input and returns false.
bool CompanyGeneralPage::checkInput(DataGateway &gateway, qint64 companyKey)
{
    if (companyName().trimmed().isEmpty()) {
        Prompter::instance().message(CompanyStore::blankNameMessage(), QString(), Prompter::Buttons::Ok,
                                     Prompter::Icon::None);
        m_name->setFocus();
        return false;
    }
    double limit = 0;
    // checkNumberBox shows its own message; limit is only needed for the call.
    if (!EditorSupport::checkNumberBox(m_creditLimit, QStringLiteral("Credit Limit"), &limit))
        return false;
    // With the tick off the page has no parent, whatever key the box holds.
    const int parent = m_hasParent->isChecked() ? m_parent->property("key").toInt() : 0;
    if (parent > 0) {
        // Checked again at save: the family may have changed since the pick.
        DataStatus st;
        const QString why = CompanyStore::ancestorRefusal(gateway, companyKey, parent, &st);
        if (!st || !why.isEmpty()) {
            // A read failure shows the status text, and a refusal shows its reason.
            Prompter::instance().message(st ? why : st.text(), QString(), Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
            m_parentButton->setFocus();
            return false;
        }
    }
    return true;
}

QString CompanyGeneralPage::companyName() const { return m_name->text(); }

// The parent's name takes part only when the tick is on and a parent is shown.
QString CompanyGeneralPage::fullname() const
{
    const bool parent = m_hasParent->isChecked() && !m_parent->text().isEmpty();
    return CompanyName::fullname(parent ? m_parent->text() : QString(), companyName());
}

// hasCreditLimit is always set, so a record that came in without a credit limit leaves with one,
// taken from the box's text through numberOrZero.
void CompanyGeneralPage::write(CompanyRecord &record) const
{
    EditorSupport::writeFields(m_fields, record);
    const bool parent = m_hasParent->isChecked() && !m_parent->text().isEmpty();
    // Parent key and parent name are written together, and both are cleared when no parent is
    // shown.
    record.parent = parent ? m_parent->property("key").toInt() : 0;
    record.parentName = parent ? m_parent->text() : QString();
    record.contactKey = m_contact->property("key").toInt();
    record.altContactKey = m_altContact->property("key").toInt();
    record.creditLimit = numberOrZero(m_creditLimit->text());
    record.hasCreditLimit = true;
    record.comments = m_comments->toPlainText();
    record.category = category();
    record.type = type();
    record.inactive = m_inactive->isChecked();
}

int CompanyGeneralPage::category() const { return EditorSupport::groupOf(m_category); }
int CompanyGeneralPage::type() const { return EditorSupport::groupOf(m_type); }

// Relies on the boxes named in build; the values go in brace order city, country, postal code,
// state.
CompanyAddress CompanyGeneralPage::billing() const
{
    const auto text = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name))->text(); };
    return {text("txtBillingCity"), text("txtBillingCountry"), text("txtBillingPostalCode"), text("txtBillingState")};
}

CompanyAddress CompanyGeneralPage::shipping() const
{
    const auto text = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name))->text(); };
    return {text("txtShippCity"), text("txtShippCountry"), text("txtShippPostalCode"), text("txtShippState")};
}

// Reads the bank box by the object name given in build; paymentTerm does the same for the term
// box.
QString CompanyGeneralPage::bank() const { return findChild<QLineEdit *>(QStringLiteral("txtBank"))->text(); }
QString CompanyGeneralPage::paymentTerm() const
{
    return findChild<QLineEdit *>(QStringLiteral("txtPaymentTerm"))->text();
}

// A double-click on the email box opens a message to its trimmed address and is consumed, so the
// box does not also handle the click; every other event goes on as usual.
bool CompanyGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_email && event->type() == QEvent::MouseButtonDblClick) {
        composeMail(m_email->text().trimmed(), QStringLiteral("From"), QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tess
