/*
 * Shows the messages of one mail folder as a checkable list and returns the ticked ones. The
 * constructor reads and parses every item up front. Each row stores the position of its item in
 * m_items under Qt::UserRole. This lets ticked map rows back to items even though unreadable or
 * unparsable messages leave no row, so row numbers and item positions can differ.
 */
#include "MessagePickerDialog.h"

#include "core/import/MessageParser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tess {

MessagePickerDialog::MessagePickerDialog(const QString &folderName, const QVector<MailItem> &items, QWidget *parent)
    : QDialog(parent), m_items(items)
{
    setObjectName(QStringLiteral("frmListEmail"));
    setWindowTitle(folderName);
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("lstEmail"));
    m_list->setAccessibleName(QStringLiteral("Messages"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("From"), QStringLiteral("Subject"), QStringLiteral("Date")});
    for (int i = 0; i < m_items.size(); ++i) {
        QByteArray raw;
        QString error;
        // The read error is dropped; the user only sees that the message is missing from the list.
        if (!MailSource::read(m_items[i], &raw, &error))
            continue; // a message that cannot be read is not offered
        const auto m = MessageParser::parse(raw);
        if (!m)
            continue;
        auto *row = new QTreeWidgetItem(m_list, {m->fromText, m->subject,
                                                 QLocale().toString(m->date, QLocale::ShortFormat)});
        // Example: if item 1 cannot be read, item 2 becomes row 1 but still stores 2, which is
        // what ticked uses.
        row->setData(0, Qt::UserRole, i);
        // Setting a check state makes the row show a tick box; every row starts unticked.
        row->setCheckState(0, Qt::Unchecked);
    }
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox;
    QPushButton *all = buttons->addButton(QStringLiteral("Select all"), QDialogButtonBox::ActionRole);
    all->setObjectName(QStringLiteral("cmdSelectAll"));
    QPushButton *import = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("cmdImport"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(all, &QPushButton::clicked, this, &MessagePickerDialog::selectAll);
    // "Import" has AcceptRole, so it closes the dialog as accepted; the caller reads ticked()
    // afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 420);
}

void MessagePickerDialog::selectAll()
{
    // Only rows are ticked, so skipped messages stay out of the result.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

QVector<MailItem> MessagePickerDialog::ticked() const
{
    QVector<MailItem> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            out.append(m_items.value(row->data(0, Qt::UserRole).toInt()));
    }
    return out;
}

} // namespace tess
