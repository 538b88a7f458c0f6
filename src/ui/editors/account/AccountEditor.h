#pragma once

#include "ui/editors/TabbedEditor.h"

#include "core/editors/account/AccountStore.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tess {

class MoneyRowsPage;

// The editor of one money account (a row of MonAccount): name, currency,
// balance, owner company or person, bank data, groups, notes, and the
// account's movements with companies and with persons, oldest first.
// The balance is the sum of the actual amounts and is never written.
class AccountEditor : public TabbedEditor
{
    Q_OBJECT
public:
    explicit AccountEditor(QWidget *parent = nullptr);

    void loadRecord() override;
    StoredRow *storedRow() override { return &m_store.storedRow(); }
    bool save() override;

    MoneyRowsPage *companyPage() const { return m_companyPage; }
    MoneyRowsPage *personPage() const { return m_personPage; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void print() override;

private:
    void buildUi();
    QWidget *buildGeneralPage();
    void onTabChanged(int index);
    void setCompany(qint64 key);
    void setPerson(qint64 key, bool preferFullname);
    void chooseCompany();
    void choosePerson();

    QComboBox *m_currency = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_company = nullptr;
    QToolButton *m_companyButton = nullptr;
    QLineEdit *m_person = nullptr;
    QToolButton *m_personButton = nullptr;
    QLineEdit *m_email = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QVector<QPair<QLineEdit *, QString AccountRecord::*>> m_fields; // the bank data boxes
    AccountStore m_store;
    AccountRecord m_record;
    MoneyRowsPage *m_companyPage = nullptr;
    MoneyRowsPage *m_personPage = nullptr;
};

} // namespace tess
