#pragma once

#include "core/editors/company/CompanyRememberedValues.h"

#include "ui/editors/person/EditorSupport.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tess {

class DataGateway;
class Recordset;
class RememberedBoxes;

// The "General" page of the company editor: name, contacts, billing and
// shipping address, bank and credit terms, parent company. It shows a
// company row and writes the boxes back; the editor owns the row.
class CompanyGeneralPage : public QWidget
{
    Q_OBJECT
public:
    CompanyGeneralPage(RememberedBoxes *remembered, QWidget *parent = nullptr);

    void fillLists(DataGateway &gateway);
    void showRecord(const Recordset &rs, DataGateway &gateway);
    // Refuses what cannot be saved (no name, a credit limit that is no
    // number, a parent that is the company or below it), telling the user.
    bool checkInput(DataGateway &gateway, int companyKey);
    // Writes every field, Fullname and Parent included.
    void write(Recordset &rs) const;

    QString companyName() const;
    // Fullname as it will be saved.
    QString fullname() const;
    int category() const;
    int type() const;
    QLineEdit *nameBox() const { return m_name; }
    CompanyAddress billing() const;
    CompanyAddress shipping() const;
    QString bank() const;
    QString paymentTerm() const;

    // The pickers' results: a person for the contact boxes, a company for
    // the parent (refused, with a message, when it cannot be the parent).
    void setContact(DataGateway &gateway, bool alternative, int personKey);
    void setParent(DataGateway &gateway, int companyKey, int ownKey);

signals:
    void edited();
    void contactClicked(bool alternative, QWidget *anchor, qint64 currentKey);
    void parentClicked(QWidget *anchor, qint64 currentKey);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(RememberedBoxes *remembered);
    QLineEdit *line(const char *name, const char *field, const QString &caption, int maxLength = 0);
    void copyBillingToShipping();
    void parentTicked(bool on);
    void showParent(DataGateway &gateway, int companyKey);

    QVector<EditorSupport::TextField> m_fields;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_contact = nullptr;
    QToolButton *m_contactButton = nullptr;
    QLineEdit *m_altContact = nullptr;
    QToolButton *m_altContactButton = nullptr;
    QCheckBox *m_inactive = nullptr;
    QCheckBox *m_hasParent = nullptr;
    QLineEdit *m_parent = nullptr;
    QToolButton *m_parentButton = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_creditLimit = nullptr;
    QLineEdit *m_email = nullptr;
    QPlainTextEdit *m_comments = nullptr;
};

} // namespace tess
