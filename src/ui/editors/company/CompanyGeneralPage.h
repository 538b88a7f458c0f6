#pragma once

#include "core/editors/company/CompanyRecord.h"
#include "core/editors/company/CompanyRememberedValues.h"

#include "ui/editors/EditorSupport.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tess {

class DataGateway;
class RememberedBoxes;

// The "General" page of the company editor: name, contacts, billing and
// shipping address, bank and credit terms, parent company. It shows a
// company record and writes the boxes back into it.
class CompanyGeneralPage : public QWidget
{
    Q_OBJECT
public:
    CompanyGeneralPage(RememberedBoxes *remembered, QWidget *parent = nullptr);

    void fillLists(DataGateway &gateway);
    void showRecord(const CompanyRecord &record);
    // Refuses what cannot be saved (no name, a credit limit that is no
    // number, a parent that is the company or below it), telling the user.
    bool checkInput(DataGateway &gateway, qint64 companyKey);
    // Writes every field, the parent and its shown name included.
    void write(CompanyRecord &record) const;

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
    QLineEdit *line(const char *name, QString CompanyRecord::*field, const QString &caption, int maxLength = 0);
    void copyBillingToShipping();
    void parentTicked(bool on);
    void showParent(const QString &display, int companyKey);

    QVector<EditorSupport::TextField<CompanyRecord>> m_fields;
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
