#pragma once

#include "core/import/MailSource.h"

#include <QDialog>

class QTreeWidget;

namespace tess {

// The messages of one mail folder with a tick each ("From", "Subject",
// "Date"); "Select all" ticks every row, "Import" confirms.
class MessagePickerDialog : public QDialog
{
    Q_OBJECT

public:
    MessagePickerDialog(const QString &folderName, const QVector<MailItem> &items, QWidget *parent = nullptr);

    QVector<MailItem> ticked() const;
    void selectAll();
    QTreeWidget *list() const { return m_list; }

private:
    QVector<MailItem> m_items;
    QTreeWidget *m_list = nullptr;
};

} // namespace tess
