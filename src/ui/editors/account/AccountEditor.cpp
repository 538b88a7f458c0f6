/*
 * Shows and saves one money account in a tabbed editor: a General page with the name, currency,
 * read-only balance, owner company and person, bank data, groups and notes, plus two pages of
 * money rows, one with companies and one with persons. loadRecord fills the boxes from m_record
 * through the store, and save copies them back in the same way. The two money pages are loaded
 * only when their tab is first shown. Their rows are validated before anything is written, and
 * they are stored through a callback handed to the store's save.
 */
#include "AccountEditor.h"

#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/app/login/Rights.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "ui/editors/money/MoneyRowsPage.h"
#include "core/editors/money/RecordNames.h"
#include "ui/editors/money/RecordPick.h"
#include "core/reports/CellNumber.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Bank data boxes: field, object name, caption (nullptr: a further line of
// the address, named by its accessible name).
struct BankField {
    // Record field name; buildGeneralPage also matches it by text to choose the right-hand column.
    const char *field;
    // Pointer to the AccountRecord string the box shows; loadRecord and save go through it, via
    // m_fields, in both directions.
    QString AccountRecord::*member;
    const char *objectName;
    // Label text; nullptr puts no label beside the box.
    const char *caption;
    // Set only where caption is nullptr, so a box without a label still has a name.
    const char *accessibleName;
};

// The order here is the row order within each column of the General page.
constexpr BankField kBankFields[] = {
    {"AccountNumber", &AccountRecord::accountNumber, "txtAccountNumber", "Account No", nullptr},
    {"Swift", &AccountRecord::swift, "txtSwift", "SWIFT", nullptr},
    {"BankName", &AccountRecord::bankName, "txtBankName", "Bank name:", nullptr},
    {"BankAddress", &AccountRecord::bankAddress, "txtBankAddress", "Bank  Address", nullptr},
    {"BankAddress2", &AccountRecord::bankAddress2, "txtBankAddress2", nullptr, "Bank Address line 2"},
    {"BankAddress3", &AccountRecord::bankAddress3, "txtBankAddress3", nullptr, "Bank Address line 3"},
    {"BankAddress4", &AccountRecord::bankAddress4, "txtBankAddress4", nullptr, "Bank Address line 4"},
    {"BankCity", &AccountRecord::bankCity, "txtBankCity", "City:", nullptr},
    {"BankState", &AccountRecord::bankState, "txtBankState", "State:", nullptr},
    {"BankPostalCode", &AccountRecord::bankPostalCode, "txtBankPostalCode", "Zip:", nullptr},
    {"BankCountry", &AccountRecord::bankCountry, "txtBankCountry", "Country:", nullptr},
    {"BankPhone", &AccountRecord::bankPhone, "txtBankPhone", "Phone:", nullptr},
    {"BankEmail", &AccountRecord::bankEmail, "txtEmailAddress", "Email:", nullptr},
    {"BankWeb", &AccountRecord::bankWeb, "txtBankWeb", "Web page", nullptr},
};

// The buddy makes the label's mnemonic move focus to the box; the label is owned by parent.
QLabel *captionFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

AccountEditor::AccountEditor(QWidget *parent)
    : TabbedEditor(RecordKind::Account,
                   parent)
{
    // The whole interface is built at construction; no data is read until loadRecord.
    buildUi();
}

void AccountEditor::buildUi()
{
    m_name = addRecordLine(QStringLiteral("txtAccountName"), this);
    // textEdited fires only on user typing, not on the setText in loadRecord.
    connect(m_name, &QLineEdit::textEdited, this, &AccountEditor::updateCaption);
    m_currency = new QComboBox(this);
    m_currency->setObjectName(QStringLiteral("cmbCurrency"));
    m_currency->setEditable(true);
    m_currency->setMinimumContentsLength(5);
    m_currency->addItems({QStringLiteral("usd"), QStringLiteral("cad"), QStringLiteral("eur")});
    // A code is kept as typed: "USD" must not complete to the list's "usd".
    m_currency->completer()->setCaseSensitivity(Qt::CaseSensitive);
    connect(m_currency, &QComboBox::currentTextChanged, this, &AccountEditor::markRecordDirty);
    m_balance = new QLineEdit(this);
    m_balance->setObjectName(QStringLiteral("txtAmount"));
    // The balance is shown only; save never reads this box.
    m_balance->setReadOnly(true);
    m_balance->setAlignment(Qt::AlignRight);

    auto *top = new QGridLayout;
    top->addWidget(captionFor(QStringLiteral("Account Name"), m_name, this), 0, 0);
    top->addWidget(m_name, 0, 1);
    top->addWidget(captionFor(QStringLiteral("Currency"), m_currency, this), 0, 2);
    top->addWidget(m_currency, 0, 3);
    top->addWidget(captionFor(QStringLiteral("Amount"), m_balance, this), 0, 4);
    top->addWidget(m_balance, 0, 5);
    // Only the name column stretches when the window widens.
    top->setColumnStretch(1, 1);

    m_tabs->addTab(buildGeneralPage(), QStringLiteral("General"));
    // Both money pages are built here but stay empty until onTabChanged loads them.
    m_companyPage = new MoneyRowsPage(MoneyOwner::Account, MoneyParty::Company, m_tabs);
    m_personPage = new MoneyRowsPage(MoneyOwner::Account, MoneyParty::Person, m_tabs);
    m_tabs->addTab(m_companyPage, QStringLiteral("Company transactions"));
    m_tabs->addTab(m_personPage, QStringLiteral("Person payments"));
    for (MoneyRowsPage *page : {m_companyPage, m_personPage})
        connect(page, &MoneyRowsPage::edited, this, &AccountEditor::markDirty);
    // Drives the lazy loading of the money pages.
    connect(m_tabs, &QTabWidget::currentChanged, this, &AccountEditor::onTabChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttonRow());
    resize(900, 560);
}

QWidget *AccountEditor::buildGeneralPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("FrameGeneral"));
    auto *grid = new QGridLayout(page);

    m_company = addRecordLine(QStringLiteral("txtCompany"), page);
    // The "key" property holds the owner's record key; 0 means no owner, and save reads it as-is.
    m_company->setProperty("key", qint64(0));
    m_companyButton = new QToolButton(page);
    m_companyButton->setObjectName(QStringLiteral("cmdCompany"));
    m_companyButton->setText(QStringLiteral("..."));
    m_companyButton->setAccessibleName(QStringLiteral("Choose the owner company"));
    m_person = addRecordLine(QStringLiteral("txtPerson"), page);
    m_person->setProperty("key", qint64(0));
    m_personButton = new QToolButton(page);
    m_personButton->setObjectName(QStringLiteral("cmdPerson"));
    m_personButton->setText(QStringLiteral("..."));
    m_personButton->setAccessibleName(QStringLiteral("Choose the owner person"));
    connect(m_companyButton, &QToolButton::clicked, this, &AccountEditor::chooseCompany);
    connect(m_personButton, &QToolButton::clicked, this, &AccountEditor::choosePerson);
    // An owner box left blank drops that owner on save.
    for (QLineEdit *owner : {m_company, m_person})
        connect(owner, &QLineEdit::editingFinished, this, [owner] {
            // Only the text is checked, so a box holding spaces alone also drops its key.
            if (owner->text().trimmed().isEmpty())
                owner->setProperty("key", qint64(0));
        });

    int line = 0;
    // Adds one labelled owner box with its "..." button and advances the shared row counter line.
    const auto ownerRow = [&](const QString &caption, QLineEdit *box, QToolButton *button) {
        grid->addWidget(captionFor(caption, box, page), line, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        grid->addLayout(row, line, 1);
        ++line;
    };
    ownerRow(QStringLiteral("Company"), m_company, m_companyButton);
    ownerRow(QStringLiteral("Person"), m_person, m_personButton);

    // Bank data in two columns: left the account and bank, right the address.
    int left = line;
    int right = 0;
    for (const BankField &f : kBankFields) {
        QLineEdit *box = addRecordLine(QString::fromLatin1(f.objectName), page);
        if (f.accessibleName)
            box->setAccessibleName(QString::fromLatin1(f.accessibleName));
        m_fields.append({box, f.member});
        // The email box is kept apart for the double-click filter.
        if (f.member == &AccountRecord::bankEmail)
            m_email = box;
        const bool rightColumn = QByteArray(f.field).startsWith("BankAddress") || QByteArray(f.field) == "BankCity"
                                 || QByteArray(f.field) == "BankState" || QByteArray(f.field) == "BankPostalCode"
                                 || QByteArray(f.field) == "BankCountry";
        // A reference, so ++row below advances whichever column counter was chosen.
        int &row = rightColumn ? right : left;
        const int col = rightColumn ? 2 : 0;
        if (f.caption)
            grid->addWidget(captionFor(QString::fromLatin1(f.caption), box, page), row, col);
        grid->addWidget(box, row, col + 1);
        ++row;
    }
    // m_email is set by the loop because the table holds a BankEmail entry; eventFilter then
    // catches its double clicks.
    m_email->installEventFilter(this);
    m_email->setToolTip(QStringLiteral("Double click to write a message"));

    // Category and Type go under the right column: with the counts above they take rows 8 and 9,
    // leaving right at 10.
    createGroupLists(page);
    grid->addWidget(captionFor(QStringLiteral("Category"), m_category, page), right, 2);
    grid->addWidget(m_category, right++, 3);
    grid->addWidget(captionFor(QStringLiteral("Type"), m_type, page), right, 2);
    grid->addWidget(m_type, right++, 3);

    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setTabChangesFocus(true);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &AccountEditor::markRecordDirty);
    // Notes go below the taller column: max(8, 10) puts them on row 10, spanning columns 1 to 3.
    const int notesRow = qMax(left, right);
    grid->addWidget(captionFor(QStringLiteral("Notes"), m_notes, page), notesRow, 0);
    grid->addWidget(m_notes, notesRow, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

void AccountEditor::loadRecord()
{
    DataGateway *gw = gateway();
    // The new-record presets carry category and type into a blank record; a missing gateway or a
    // failed open leaves the boxes untouched.
    if (!gw || !opened(m_store.load(*gw, m_request.key, {int(m_request.presets.category), int(m_request.presets.type)}, &m_record)))
        return;
    m_name->setText(m_record.name);
    m_currency->setCurrentText(m_record.currency);
    for (const auto &[box, member] : std::as_const(m_fields))
        box->setText(m_record.*member);
    m_notes->setPlainText(m_record.notes);

    double balance = 0;
    // A new account has no movements, so it shows the formatted 0.
    if (!m_store.isNew())
        AccountStore::onHand(*gw, m_request.key, &balance);
    m_balance->setText(formatTotal(balance));

    setCompany(m_record.company);
    // On load the person is named with preferFullname true, and after a pick with false.
    setPerson(m_record.person, true);
    loadGroups(QStringLiteral("MonAccountGroup"), QStringLiteral("MonAccountType"), m_record.category, m_record.type);
    // Editing is allowed only with the AccountEdit right.
    finishLoading(hasRight(Rights::AccountEdit));
    m_name->setFocus();
}

void AccountEditor::setCompany(qint64 key)
{
    // A key of 0 or below skips the lookup.
    const QString name = key > 0 ? RecordNames::company(*gateway(), key) : QString();
    m_company->setText(name);
    // An owner whose name looks up empty is dropped: the key becomes 0 along with the blank text.
    m_company->setProperty("key", name.isEmpty() ? qint64(0) : key);
}

void AccountEditor::setPerson(qint64 key, bool preferFullname)
{
    const QString name = key > 0 ? RecordNames::person(*gateway(), key, preferFullname) : QString();
    m_person->setText(name);
    m_person->setProperty("key", name.isEmpty() ? qint64(0) : key);
}

void AccountEditor::chooseCompany()
{
    // The picker opens on the current owner key; a key of 0 or below from it is ignored.
    const qint64 key = pickRecord(RecordKind::Company, m_company->property("key").toLongLong(), m_company,
                                  QStringLiteral("CompanyListM"));
    // A picked company is taken only when its name is not blank; otherwise the box keeps its old
    // owner.
    if (key > 0 && !RecordNames::company(*gateway(), key).trimmed().isEmpty())
        setCompany(key);
    // Reached whether or not a company was taken.
    markRecordDirty();
}

void AccountEditor::choosePerson()
{
    const qint64 key = pickRecord(RecordKind::Person, m_person->property("key").toLongLong(), m_personButton,
                                  QStringLiteral("PersonListM"));
    if (key > 0 && !RecordNames::person(*gateway(), key, false).trimmed().isEmpty())
        setPerson(key, false);
    markRecordDirty();
}

void AccountEditor::onTabChanged(int index)
{
    // The cast fails for General, so only the money pages get past this.
    auto *page = qobject_cast<MoneyRowsPage *>(m_tabs->widget(index));
    // Each money page is loaded once, on its first showing.
    if (!page || page->isLoaded() || !gateway())
        return;
    page->load(*gateway(), m_request.key);
    // A page loaded after a read-only open must be made read-only too.
    if (m_readOnly)
        page->setReadOnly(true);
}

bool AccountEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A double click in the email box is always consumed, and writes a message only when an
    // address is present.
    if (watched == m_email && event->type() == QEvent::MouseButtonDblClick) {
        if (!m_email->text().trimmed().isEmpty())
            composeMail(m_email->text().trimmed(), QStringLiteral("From"), QString());
        return true;
    }
    return TabbedEditor::eventFilter(watched, event);
}

bool AccountEditor::save()
{
    // Refused before loading, when read-only, or when nameGiven rejects the name.
    if (!m_loaded || m_readOnly || !nameGiven(QStringLiteral("You should enter Account name")))
        return false;
    for (MoneyRowsPage *page : {m_companyPage, m_personPage}) {
        const DataStatus st = page->validate();
        // The first page whose rows fail validation stops the save; refuseOnPage gets that page
        // and its grid.
        if (!st)
            return refuseOnPage(st, page, page->grid());
    }
    m_record.name = m_name->text();
    // The code is saved as it stands in the box, including a code typed outside the list.
    m_record.currency = m_currency->currentText();
    // SWIFT codes have letters: kept as typed.
    for (const auto &[box, member] : std::as_const(m_fields))
        m_record.*member = box->text();
    m_record.company = m_company->property("key").toLongLong();
    m_record.person = m_person->property("key").toLongLong();
    m_record.notes = m_notes->toPlainText();
    m_record.category = chosenCategory();
    m_record.type = chosenType();
    // Stores the company rows and then the person rows, and stops at the first failure. It is
    // given to the store's save, which supplies the gateway and the account key.
    const auto pageRows = [this](DataGateway &gw, qint64 key) {
        DataStatus st = m_companyPage->store(gw, key, userKey());
        if (st)
            st = m_personPage->store(gw, key, userKey());
        return st;
    };
    return saveRecord([&](DataGateway &gw, qint64 *key) {
        // m_recordEdited is handed to the store together with the rows callback.
        const DataStatus st = m_store.save(gw, &m_record, userKey(), m_recordEdited, pageRows);
        *key = m_record.key;
        return st;
    });
}

void AccountEditor::print()
{
    const QString name = m_name->text().trimmed();
    // The tab being shown decides what is printed: a money grid's preview or the General sheet.
    if (m_tabs->currentWidget() == m_companyPage)
        m_companyPage->grid()->PreviewGrid(QStringLiteral("Company transactions from the account ") + name);
    else if (m_tabs->currentWidget() == m_personPage)
        m_personPage->grid()->PreviewGrid(QStringLiteral("Person payments from the account ") + name);
    else
        PrintPageSheet(m_name->text(), this);
}

} // namespace tess
