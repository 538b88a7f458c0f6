#pragma once

#include "ui/editors/EditorSupport.h"

#include "core/editors/person/PersonRecord.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace tess {

class DateBox;

class DataGateway;
class RememberedBoxes;

// The "General" page of the person editor: the person's own fields. It
// shows a person record and writes the boxes back into it; the editor
// decides when.
class PersonGeneralPage : public QWidget
{
    Q_OBJECT
public:
    PersonGeneralPage(RememberedBoxes *remembered, QWidget *parent = nullptr);

    // Lists first (titles, groups), then the row's values.
    void fillLists(DataGateway &gateway);
    void showRecord(const PersonRecord &record, DataGateway &gateway);
    // The company box: the company's Fullname (else its name), its key in
    // the box's "key" property; an unknown key leaves the box empty.
    void setCompany(DataGateway &gateway, int companyKey);
    // Writes every field but Fullname's parts check: call checkInput() first.
    void write(PersonRecord &record) const;
    // Refuses what cannot be saved (no name, an hourly rate that is no
    // number), telling the user; true when the page can be saved.
    bool checkInput();

    QString firstName() const;
    QString middleName() const;
    QString lastName() const;
    QString email() const;
    int category() const;
    int type() const;
    QLineEdit *firstNameBox() const { return m_first; }
    QComboBox *titleBox() const { return m_title; }
    QToolButton *companyButton() const { return m_companyButton; }

signals:
    void edited();
    void companyClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *line(const char *name, const QString &accessible);
    void build(RememberedBoxes *remembered);

    QVector<EditorSupport::TextField<PersonRecord>> m_fields;
    QComboBox *m_title = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_middle = nullptr;
    QLineEdit *m_last = nullptr;
    DateBox *m_birthday = nullptr;
    QLineEdit *m_company = nullptr;
    QToolButton *m_companyButton = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_email = nullptr;
};

} // namespace tess
