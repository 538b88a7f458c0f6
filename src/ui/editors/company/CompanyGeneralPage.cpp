#include "CompanyGeneralPage.h"

#include "ui/app/RememberedBoxes.h"

#include "ui/editors/person/EditorSupport.h"
#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/editors/company/CompanyFamily.h"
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

namespace tess {

namespace {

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

QLineEdit *CompanyGeneralPage::line(const char *name, const char *field, const QString &caption, int maxLength)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    connect(box, &QLineEdit::textEdited, this, &CompanyGeneralPage::edited);
    if (field)
        m_fields.append({box, QLatin1String(field), false});
    return box;
}

void CompanyGeneralPage::build(RememberedBoxes *remembered)
{
    auto *grid = new QGridLayout(this);
    const auto labelled = [this](const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(buddy);
        return l;
    };

    m_name = line("txtCompanyName", "CompanyName", QStringLiteral("Company Name"), 60);
    grid->addWidget(labelled(QStringLiteral("Company Name"), m_name), 0, 0);
    grid->addWidget(m_name, 0, 1);
    m_inactive = new QCheckBox(QStringLiteral("Inactive"), this);
    m_inactive->setObjectName(QStringLiteral("chkInActive"));
    connect(m_inactive, &QCheckBox::clicked, this, &CompanyGeneralPage::edited);
    grid->addWidget(m_inactive, 0, 2);
    m_contact = line("txtContact", "Contact", QStringLiteral("Contact"), 150);
    m_contact->setReadOnly(true);
    m_contactButton = EditorSupport::pickButton(this, "cmdContact", QStringLiteral("Choose contact"));
    grid->addWidget(labelled(QStringLiteral("Contact"), m_contact), 1, 0);
    grid->addLayout(boxWithButton(m_contact, m_contactButton), 1, 1);
    connect(m_contactButton, &QToolButton::clicked, this,
            [this] { emit contactClicked(false, m_contactButton, m_contact->property("key").toLongLong()); });

    // The two address blocks side by side, "=>" between them.
    const auto addressBlock = [&](const QString &title, const char *prefix, const char *fieldPrefix) {
        auto *frame = new QGroupBox(title, this);
        auto *g = new QGridLayout(frame);
        for (int i = 1; i <= 4; ++i) {
            const QByteArray name = QByteArray("txt") + prefix + "Address" + QByteArray::number(i);
            const QByteArray field = QByteArray(fieldPrefix) + "Address" + QByteArray::number(i);
            QLineEdit *box = line(name.constData(), nullptr, QStringLiteral("%1 line %2").arg(title).arg(i));
            m_fields.append({box, QString::fromLatin1(field), false});
            g->addWidget(box, i - 1, 0, 1, 2);
        }
        const struct {
            const char *part, *caption, *file;
        } parts[] = {{"City", "City:", "afcity.dat"},
                     {"State", "State:", "afstate.dat"},
                     {"Country", "Country:", "afcountry.dat"},
                     {"PostalCode", "Zip:", "afzip.dat"}};
        int row = 4;
        for (const auto &p : parts) {
            const QByteArray name = QByteArray("txt") + prefix + p.part;
            const QByteArray field = QByteArray(fieldPrefix) + p.part;
            QLineEdit *box = line(name.constData(), nullptr, title + QLatin1Char(' ') + QString::fromLatin1(p.caption).chopped(1));
            m_fields.append({box, QString::fromLatin1(field), false});
            remembered->bind(box, QLatin1String(p.file));
            g->addWidget(labelled(QLatin1String(p.caption), box), row, 0);
            g->addWidget(box, row, 1);
            ++row;
        }
        return frame;
    };
    auto *addresses = new QHBoxLayout;
    addresses->addWidget(addressBlock(QStringLiteral("Billing Address"), "Billing", "Billing"));
    auto *copy = new QPushButton(QStringLiteral("=>"), this);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    copy->setAccessibleName(QStringLiteral("Copy the billing address to the shipping address"));
    copy->setMaximumWidth(40);
    connect(copy, &QPushButton::clicked, this, &CompanyGeneralPage::copyBillingToShipping);
    addresses->addWidget(copy);
    addresses->addWidget(addressBlock(QStringLiteral("Shipping Address"), "Shipp", "Shipp"));
    grid->addLayout(addresses, 2, 0, 1, 4);

    int row = 3;
    const auto pair = [&](const QString &caption, QWidget *input, int column, QLayout *inputLayout = nullptr) {
        grid->addWidget(labelled(caption, input), row, column);
        if (inputLayout)
            grid->addLayout(inputLayout, row, column + 1);
        else
            grid->addWidget(input, row, column + 1);
    };
    pair(QStringLiteral("Phone:"), line("txtPhone1", "Phone1", QStringLiteral("Phone")), 0);
    grid->addWidget(line("txtPhone2", "Phone2", QStringLiteral("Phone 2")), row, 2, 1, 2); // under one "Phone:"
    ++row;
    pair(QStringLiteral("FAX"), line("txtFax", "Fax", QStringLiteral("FAX"), 50), 0);
    m_email = line("txtEmail", "Email", QStringLiteral("Email"));
    m_email->setToolTip(QStringLiteral("Double click to write a message"));
    m_email->installEventFilter(this);
    pair(QStringLiteral("Email:"), m_email, 2);
    ++row;
    pair(QStringLiteral("Web:"), line("txtWebpage", "Webpage", QStringLiteral("Web")), 0);
    pair(QStringLiteral("Account No"), line("txtAccountNumber", "AccountNumber", QStringLiteral("Account No")), 2);
    ++row;
    QLineEdit *bank = line("txtBank", "Bank", QStringLiteral("Bank"));
    remembered->bind(bank, QStringLiteral("afbank.dat"));
    pair(QStringLiteral("Bank"), bank, 0);
    m_altContact = line("txtAltContact", "AltContact", QStringLiteral("Alt. Contact"), 150);
    m_altContact->setReadOnly(true);
    m_altContactButton = EditorSupport::pickButton(this, "cmdAltContact", QStringLiteral("Choose alternative contact"));
    connect(m_altContactButton, &QToolButton::clicked, this,
            [this] { emit contactClicked(true, m_altContactButton, m_altContact->property("key").toLongLong()); });
    pair(QStringLiteral("Alt. Contact"), m_altContact, 2, boxWithButton(m_altContact, m_altContactButton));
    ++row;
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_category->setAccessibleName(QStringLiteral("Category"));
    connect(m_category, &QComboBox::activated, this, &CompanyGeneralPage::edited);
    pair(QStringLiteral("Category"), m_category, 0);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cmbCompanyType"));
    m_type->setAccessibleName(QStringLiteral("Type"));
    connect(m_type, &QComboBox::activated, this, &CompanyGeneralPage::edited);
    pair(QStringLiteral("Type:"), m_type, 2);
    ++row;
    pair(QStringLiteral("Resale No."), line("txtResaleNumber", "ResaleNumber", QStringLiteral("Resale No.")), 0);
    m_creditLimit = line("txtCreditLimit", nullptr, QStringLiteral("Credit Limit"));
    m_creditLimit->setAlignment(Qt::AlignRight);
    pair(QStringLiteral("Credit Limit"), m_creditLimit, 2);
    ++row;
    QLineEdit *term = line("txtPaymentTerm", "PaymentTerm", QStringLiteral("Payment term"));
    remembered->bind(term, QStringLiteral("afterm.dat"));
    pair(QStringLiteral("Payment term"), term, 0);
    m_hasParent = new QCheckBox(QStringLiteral("Parent Company"), this);
    m_hasParent->setObjectName(QStringLiteral("chkParent"));
    m_parent = line("txtParent", nullptr, QStringLiteral("Parent Company name"));
    m_parent->setReadOnly(true);
    m_parent->setProperty("key", 0);
    m_parentButton = EditorSupport::pickButton(this, "cmdParent", QStringLiteral("Choose parent company"));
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
    connect(m_comments, &QPlainTextEdit::textChanged, this, [this] {
        if (m_comments->hasFocus())
            emit edited();
    });
    pair(QStringLiteral("Comments:"), m_comments, 0);
    grid->addWidget(m_comments, row, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row + 1, 1);
    parentTicked(false);
}

void CompanyGeneralPage::fillLists(DataGateway &gateway)
{
    EditorSupport::fillGroupCombo(m_category, gateway, QStringLiteral("CompanyGroup"));
    EditorSupport::fillGroupCombo(m_type, gateway, QStringLiteral("CompanyType"));
}

void CompanyGeneralPage::showRecord(const Recordset &rs, DataGateway &gateway)
{
    EditorSupport::showFields(m_fields, rs);
    m_contact->setProperty("key", wholeOrZero(rs.value(QStringLiteral("ContactKey"))));
    m_altContact->setProperty("key", wholeOrZero(rs.value(QStringLiteral("AltContactKey"))));
    m_inactive->setChecked(wholeOrZero(rs.value(QStringLiteral("InActive"))) != 0);
    const QVariant limit = rs.value(QStringLiteral("CreditLimit"));
    m_creditLimit->setText(limit.isNull() ? QString() : nullToEmpty(limit));
    m_comments->setPlainText(nullToEmpty(rs.value(QStringLiteral("Comments"))));
    EditorSupport::selectGroup(m_category, wholeOrZero(rs.value(QStringLiteral("Categories"))));
    EditorSupport::selectGroup(m_type, wholeOrZero(rs.value(QStringLiteral("cType"))));
    const int parent = wholeOrZero(rs.value(QStringLiteral("Parent")));
    m_parent->clear();
    m_parent->setProperty("key", 0);
    m_hasParent->setChecked(parent > 0);
    parentTicked(parent > 0);
    if (parent > 0)
        showParent(gateway, parent);
}

void CompanyGeneralPage::showParent(DataGateway &gateway, int companyKey)
{
    const QString display = EditorSupport::companyDisplayName(gateway, companyKey);
    if (display.isEmpty())
        return;
    m_parent->setText(display);
    m_parent->setProperty("key", companyKey);
}

void CompanyGeneralPage::parentTicked(bool on)
{
    m_parent->setEnabled(on);
    m_parentButton->setEnabled(on);
    if (!on) {
        m_parent->clear();
        m_parent->setProperty("key", 0);
    }
}

void CompanyGeneralPage::setParent(DataGateway &gateway, int companyKey, int ownKey)
{
    if (companyKey <= 0 || companyKey == m_parent->property("key").toInt())
        return;
    DataStatus st;
    const QString why = CompanyFamily::parentRefusal(gateway, ownKey, companyKey, &st);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    if (!why.isEmpty()) {
        Prompter::instance().message(why, QString(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    showParent(gateway, companyKey);
    emit edited();
}

void CompanyGeneralPage::setContact(DataGateway &gateway, bool alternative, int personKey)
{
    Recordset rs;
    if (!EditorSupport::readFirstRow(gateway, QStringLiteral("select FirstName,LastName from Person where PKey=%1").arg(personKey), rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    QLineEdit *box = alternative ? m_altContact : m_contact;
    box->setText(nullToEmpty(rs.value(0)) + QLatin1Char(' ') + nullToEmpty(rs.value(1)));
    box->setProperty("key", personKey);
    emit edited();
}

void CompanyGeneralPage::copyBillingToShipping()
{
    const char *parts[] = {"Address1", "Address2", "Address3", "Address4", "City", "Country", "PostalCode", "State"};
    for (const char *p : parts) {
        auto *from = findChild<QLineEdit *>(QStringLiteral("txtBilling") + QLatin1String(p));
        auto *to = findChild<QLineEdit *>(QStringLiteral("txtShipp") + QLatin1String(p));
        if (from && to && !to->isReadOnly())
            to->setText(from->text());
    }
    emit edited();
}

bool CompanyGeneralPage::checkInput(DataGateway &gateway, int companyKey)
{
    if (companyName().trimmed().isEmpty()) {
        Prompter::instance().message(QStringLiteral("Company Name is empty!"), QString(), Prompter::Buttons::Ok,
                                     Prompter::Icon::None);
        m_name->setFocus();
        return false;
    }
    double limit = 0;
    if (!EditorSupport::checkNumberBox(m_creditLimit, QStringLiteral("Credit Limit"), &limit))
        return false;
    const int parent = m_hasParent->isChecked() ? m_parent->property("key").toInt() : 0;
    if (parent > 0) {
        // Checked again at save: the family may have changed since the pick.
        DataStatus st;
        const QString why = CompanyFamily::parentRefusal(gateway, companyKey, parent, &st);
        if (!st || !why.isEmpty()) {
            Prompter::instance().message(st ? why : st.text(), QString(), Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
            m_parentButton->setFocus();
            return false;
        }
    }
    return true;
}

QString CompanyGeneralPage::companyName() const { return m_name->text(); }

QString CompanyGeneralPage::fullname() const
{
    const bool parent = m_hasParent->isChecked() && !m_parent->text().isEmpty();
    return CompanyName::fullname(parent ? m_parent->text() : QString(), companyName());
}

void CompanyGeneralPage::write(Recordset &rs) const
{
    EditorSupport::writeFields(m_fields, rs);
    const bool parent = m_hasParent->isChecked() && !m_parent->text().isEmpty();
    rs.setValue(QStringLiteral("Fullname"), fullname());
    rs.setValue(QStringLiteral("Parent"), parent ? m_parent->property("key").toInt() : 0);
    rs.setValue(QStringLiteral("ContactKey"), m_contact->property("key").toInt());
    rs.setValue(QStringLiteral("AltContactKey"), m_altContact->property("key").toInt());
    rs.setValue(QStringLiteral("CreditLimit"), numberOrZero(m_creditLimit->text()));
    rs.setValue(QStringLiteral("Comments"), m_comments->toPlainText());
    rs.setValue(QStringLiteral("Categories"), category());
    rs.setValue(QStringLiteral("cType"), type());
    rs.setValue(QStringLiteral("InActive"), m_inactive->isChecked() ? 1 : 0);
}

int CompanyGeneralPage::category() const { return EditorSupport::groupOf(m_category); }
int CompanyGeneralPage::type() const { return EditorSupport::groupOf(m_type); }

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

QString CompanyGeneralPage::bank() const { return findChild<QLineEdit *>(QStringLiteral("txtBank"))->text(); }
QString CompanyGeneralPage::paymentTerm() const
{
    return findChild<QLineEdit *>(QStringLiteral("txtPaymentTerm"))->text();
}

bool CompanyGeneralPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_email && event->type() == QEvent::MouseButtonDblClick) {
        composeMail(m_email->text().trimmed(), QStringLiteral("From"), QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tess
