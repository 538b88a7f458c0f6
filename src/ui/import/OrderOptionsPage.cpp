/*
 * Edits the order-parsing options that are kept per sender address in the folder m_folder. The
 * sender list is read from and written to listemail.dat there. Each sender's options (subject
 * filter, delimiters, four category keys and the field mapping) are loaded and saved through
 * SenderOptions under that sender's name. m_shownSender names the sender whose options are on
 * screen. Choosing another sender saves the shown options first and then loads the new sender's,
 * and store writes the list together with the shown options. The mapping table is kept ending in
 * one empty row for typing a new mapping.
 */
#include "OrderOptionsPage.h"

#include "ImportForm.h"

#include "core/app/Prompter.h"
#include "core/import/OrderFields.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tess {

namespace {

// The file name is resolved inside m_folder both when loading in the constructor and when saving
// in store.
const char *const kListFile = "listemail.dat";

QLineEdit *textRow(QFormLayout *form, const QString &label, const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    auto *caption = new QLabel(label);
    caption->setBuddy(edit);
    // The accessible name is the label trimmed, so for example "or" is given a clearer name by the
    // constructor afterwards.
    edit->setAccessibleName(label.trimmed());
    form->addRow(caption, edit);
    return edit;
}

QComboBox *destinationBox()
{
    auto *box = new QComboBox;
    box->setAccessibleName(QStringLiteral("Destination program field"));
    // Key 0 means "not mapped"; shownOptions skips rows that still have it.
    box->addItem(QString(), 0);
    for (const OrderField &f : OrderFields::all())
        box->addItem(f.caption, f.code);
    return box;
}

} // namespace

OrderOptionsPage::OrderOptionsPage(DataGateway *gateway, QString folder, QWidget *parent)
    : QWidget(parent), m_folder(std::move(folder))
{
    setObjectName(QStringLiteral("order"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *senderRow = new QWidget;
    auto *senderLayout = new QHBoxLayout(senderRow);
    senderLayout->setContentsMargins(0, 0, 0, 0);
    m_sender = new QComboBox;
    m_sender->setObjectName(QStringLiteral("cmbEmailFrom"));
    m_sender->setAccessibleName(QStringLiteral("Email from"));
    senderLayout->addWidget(m_sender, 1);
    // The helper captures senderLayout by reference, so it is only valid inside this constructor.
    const auto button = [&](const QString &text, const QString &name, void (OrderOptionsPage::*slot)()) {
        auto *b = new QPushButton(text);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        senderLayout->addWidget(b);
    };
    button(QStringLiteral("New Group"), QStringLiteral("cmdNewGroup"), &OrderOptionsPage::newSender);
    button(QStringLiteral("Rename Group"), QStringLiteral("cmdRenameGroup"), &OrderOptionsPage::renameSender);
    button(QStringLiteral("Delete Group"), QStringLiteral("cmdDeleteGroup"), &OrderOptionsPage::deleteSender);
    auto *senderLabel = new QLabel(QStringLiteral("Email from "));
    senderLabel->setBuddy(m_sender);
    form->addRow(senderLabel, senderRow);
    m_subject = textRow(form, QStringLiteral("Subject includes"), QStringLiteral("txtSubjectIncludes"));
    m_delimiter = textRow(form, QStringLiteral("Order delimiter"), QStringLiteral("txtDelimiter"));
    m_alternative = textRow(form, QStringLiteral("or"), QStringLiteral("txtDelimiter2"));
    m_alternative->setAccessibleName(QStringLiteral("Alternative delimiter"));
    layout->addLayout(form);

    auto *groups = new QGroupBox(QStringLiteral("Category for new"));
    auto *groupForm = new QFormLayout(groups);
    // The four arrays must stay in the same order, because shownOptions and showOptions address
    // m_groups by index: 0 orders, 1 companies, 2 persons, 3 materials. The leading spaces in two
    // captions are trimmed out of the accessible names.
    const QString captions[4] = {QStringLiteral("Orders"), QStringLiteral("Companies"), QStringLiteral(" Persons"),
                                 QStringLiteral(" Materials")};
    const QString names[4] = {QStringLiteral("cmbCategoryO"), QStringLiteral("cmbCategoryC"),
                              QStringLiteral("cmbCategoryP"), QStringLiteral("cmbCategoryM")};
    const QString tables[4] = {QStringLiteral("DocumentGroup"), QStringLiteral("CompanyGroup"),
                               QStringLiteral("PersonGroup"), QStringLiteral("MaterialGroup")};
    for (int i = 0; i < 4; ++i) {
        m_groups[i] = ImportForm::choiceRow(groupForm, captions[i], names[i]);
        m_groups[i]->setAccessibleName(QStringLiteral("Category for new ") + captions[i].trimmed());
        // Without a gateway the category boxes are left empty and get no empty entry either.
        if (gateway)
            ImportForm::fillGroups(m_groups[i], *gateway, tables[i]);
    }
    layout->addWidget(groups);

    m_mapping = new QTableWidget(0, 2);
    m_mapping->setObjectName(QStringLiteral("grdOrder"));
    m_mapping->setAccessibleName(QStringLiteral("Order field mapping"));
    m_mapping->setHorizontalHeaderLabels({QStringLiteral("Source Order field"), QStringLiteral("Destination program field")});
    m_mapping->horizontalHeader()->setStretchLastSection(true);
    m_mapping->setColumnWidth(0, 200);
    // Typing into the last row fires itemChanged, which appends a fresh empty row.
    connect(m_mapping, &QTableWidget::itemChanged, this, [this] { ensureEmptyLastRow(); });
    layout->addWidget(m_mapping, 1);

    // The senders are added before the index signal is connected, so filling the combo does not
    // trigger a save. senderChosen is then called once by hand to show the first sender's options.
    m_sender->addItems(SenderList::load(QDir(m_folder).filePath(QString::fromLatin1(kListFile))));
    connect(m_sender, &QComboBox::currentIndexChanged, this, &OrderOptionsPage::senderChosen);
    senderChosen();
}

// `which` must be 0 to 3 in the order listed above; it is not range-checked.
QComboBox *OrderOptionsPage::groupBox(int which) const { return m_groups[which]; }

QStringList OrderOptionsPage::senders() const
{
    QStringList out;
    for (int i = 0; i < m_sender->count(); ++i) {
        // Blank entries are left out and the names are trimmed.
        if (!m_sender->itemText(i).trimmed().isEmpty())
            out << m_sender->itemText(i).trimmed();
    }
    return out;
}

SenderOptions OrderOptionsPage::shownOptions() const
{
    SenderOptions o;
    o.subjectFilter = m_subject->text();
    o.delimiter = m_delimiter->text();
    o.alternativeDelimiter = m_alternative->text();
    o.orderGroup = ImportForm::chosenKey(m_groups[0]);
    o.companyGroup = ImportForm::chosenKey(m_groups[1]);
    o.personGroup = ImportForm::chosenKey(m_groups[2]);
    o.materialGroup = ImportForm::chosenKey(m_groups[3]);
    // Only rows with both a source text and a destination chosen are kept, so the trailing empty
    // row is never saved. The source text is stored untrimmed.
    for (int r = 0; r < m_mapping->rowCount(); ++r) {
        const QTableWidgetItem *source = m_mapping->item(r, 0);
        const auto *dest = qobject_cast<QComboBox *>(m_mapping->cellWidget(r, 1));
        if (!source || source->text().trimmed().isEmpty() || !dest || dest->currentData().toInt() == 0)
            continue;
        o.mapping.append({source->text(), dest->currentText(), dest->currentData().toInt()});
    }
    return o;
}

void OrderOptionsPage::showOptions(const SenderOptions &o)
{
    m_subject->setText(o.subjectFilter);
    m_delimiter->setText(o.delimiter);
    m_alternative->setText(o.alternativeDelimiter);
    ImportForm::chooseKey(m_groups[0], o.orderGroup);
    ImportForm::chooseKey(m_groups[1], o.companyGroup);
    ImportForm::chooseKey(m_groups[2], o.personGroup);
    ImportForm::chooseKey(m_groups[3], o.materialGroup);
    // Clearing the table before refilling it keeps the previous sender's rows from mixing in.
    m_mapping->setRowCount(0);
    for (const OrderMapping &row : o.mapping)
        addMappingRow(row);
    ensureEmptyLastRow();
}

void OrderOptionsPage::addMappingRow(const OrderMapping &row)
{
    // Signals are blocked so that setItem does not fire itemChanged and call ensureEmptyLastRow
    // while the row is still half built.
    const QSignalBlocker block(m_mapping);
    const int r = m_mapping->rowCount();
    m_mapping->insertRow(r);
    m_mapping->setItem(r, 0, new QTableWidgetItem(row.sourceKey));
    QComboBox *dest = destinationBox();
    // A code that is not in the list gives findData -1, which is raised to index 0, the empty
    // entry.
    dest->setCurrentIndex(std::max(0, dest->findData(row.code)));
    connect(dest, &QComboBox::currentIndexChanged, this, [this] { ensureEmptyLastRow(); });
    m_mapping->setCellWidget(r, 1, dest);
}

void OrderOptionsPage::ensureEmptyLastRow()
{
    const int last = m_mapping->rowCount() - 1;
    // The last row counts as empty when it has no item or an empty text and its combo's key is 0.
    // An empty table gives last = -1 and gets a row added. The cast relies on every row having the
    // combo set by addMappingRow.
    const bool lastEmpty = last >= 0 && (!m_mapping->item(last, 0) || m_mapping->item(last, 0)->text().isEmpty())
        && qobject_cast<QComboBox *>(m_mapping->cellWidget(last, 1))->currentData().toInt() == 0;
    if (!lastEmpty)
        addMappingRow();
}

void OrderOptionsPage::senderChosen()
{
    const QString chosen = m_sender->currentText().trimmed();
    // The options on screen belong to m_shownSender, so they are saved under that name before
    // switching. Nothing is saved on the first call, after a delete, or when the same sender is
    // chosen again.
    if (!m_shownSender.isEmpty() && chosen != m_shownSender)
        shownOptions().saveIn(m_folder, m_shownSender);
    m_shownSender = chosen;
    showOptions(SenderOptions::loadFrom(m_folder, chosen));
}

bool OrderOptionsPage::askAddress(const QString &current, QString *address)
{
    Prompter::TextInput input;
    input.title = QStringLiteral("Email address");
    input.prompt = QStringLiteral("Email address");
    input.text = current;
    QString typed = current;
    while (Prompter::instance().inputText(input, typed)) {
        // The trimmed text must contain an '@' after at least one character, for example "a@b" is
        // accepted but "@b" is not. The loop asks again, keeping what was typed, until the text is
        // valid or the input is cancelled.
        if (typed.trimmed().indexOf(QLatin1Char('@')) > 0) {
            *address = typed.trimmed();
            return true;
        }
        Prompter::instance().warn(QStringLiteral("Enter Email address"), input.title);
        input.text = typed;
    }
    return false;
}

void OrderOptionsPage::newSender()
{
    QString address;
    if (!askAddress(QString(), &address))
        return;
    m_sender->addItem(address);
    // Selecting the new entry fires senderChosen, which saves the previous sender's options and
    // loads the new address's options.
    m_sender->setCurrentIndex(m_sender->count() - 1);
}

void OrderOptionsPage::renameSender()
{
    const int i = m_sender->currentIndex();
    if (i < 0)
        return;
    QString address;
    if (!askAddress(m_sender->currentText(), &address))
        return;
    // The options go with the sender to its new file.
    const SenderOptions options = shownOptions();
    // The options were captured before the old sender's file is removed. m_shownSender is updated
    // before saving so that a later switch saves under the new address.
    SenderOptions::removeFrom(m_folder, m_shownSender);
    m_shownSender = address;
    m_sender->setItemText(i, address);
    options.saveIn(m_folder, address);
}

void OrderOptionsPage::deleteSender()
{
    const int i = m_sender->currentIndex();
    if (i < 0)
        return;
    // m_shownSender is cleared first because removing the item changes the current index and fires
    // senderChosen, which would otherwise save the deleted sender's options again.
    m_shownSender.clear();
    m_sender->removeItem(i);
}

bool OrderOptionsPage::store()
{
    // The list is saved in every case. Placing `&& ok` after saveIn makes the options save run
    // even when the list save failed, and the result is false if either one fails.
    bool ok = SenderList::save(QDir(m_folder).filePath(QString::fromLatin1(kListFile)), senders());
    if (!m_shownSender.isEmpty())
        ok = shownOptions().saveIn(m_folder, m_shownSender) && ok;
    return ok;
}

} // namespace tess
