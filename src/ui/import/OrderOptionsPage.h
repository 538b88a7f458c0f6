#pragma once

#include "core/import/SenderOptions.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace tess {

class DataGateway;

// The "Parse orders" tab: the order senders and, for the chosen one, its
// subject filter, delimiters, groups for new records and the mapping of
// its keys to the document's fields. Each sender's options live in a file
// of its own in `folder`; the list in listemail.dat there.
class OrderOptionsPage : public QWidget
{
    Q_OBJECT

public:
    OrderOptionsPage(DataGateway *gateway, QString folder, QWidget *parent = nullptr);

    QStringList senders() const;
    // Writes the sender list and the shown sender's options ("&OK").
    bool store();

    // The sender buttons.
    void newSender();
    void renameSender();
    void deleteSender();

    SenderOptions shownOptions() const;
    void showOptions(const SenderOptions &options);

    QComboBox *senderBox() const { return m_sender; }
    QComboBox *groupBox(int which) const; // 0 orders, 1 companies, 2 persons, 3 materials
    QTableWidget *mapping() const { return m_mapping; }

private:
    void senderChosen();
    void addMappingRow(const OrderMapping &row = {});
    void ensureEmptyLastRow();
    bool askAddress(const QString &current, QString *address);

    QString m_folder;
    QString m_shownSender;
    QComboBox *m_sender = nullptr;
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_delimiter = nullptr;
    QLineEdit *m_alternative = nullptr;
    QComboBox *m_groups[4] = {};
    QTableWidget *m_mapping = nullptr;
};

} // namespace tess
