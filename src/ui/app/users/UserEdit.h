#pragma once

#include "ui/editors/RecordEditor.h"

#include "core/editors/user/UserStore.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tess {

class DataGateway;
class FeedPanel;

// The editor of one row of table users: login name, password, status,
// the person the user is, category and type, and the 23 rights of a user
// of status "User". Only an administrator opens or saves it.
//
// The password box is masked and never shows what is stored (a hash);
// left empty on an existing user it keeps the stored password, a typed
// one is stored as a hash.
class UserEdit : public QDialog, public RecordEditor
{
    Q_OBJECT

public:
    explicit UserEdit(QWidget *parent = nullptr);
    ~UserEdit() override;

    QDialog *editorWindow() override { return this; }
    void loadRecord() override;
    StoredRow *storedRow() override { return &m_store.storedRow(); }

    // The Saving steps; false when a check refused the save.
    bool save();

    void accept() override;
    void reject() override;

private:
    void buildUi();
    QGroupBox *buildRights();
    void setPerson(qint64 key, bool useFullname);
    QWidget *refusalFocus(UserStore::Refusal::Field field) const;
    void choosePerson();
    void onStatusChosen();
    void markDirty();
    bool isAdministrator() const;
    bool refuse(const QString &message, QWidget *focus);
    // True when the user should confirm leaving; false: may close.

    DataGateway *m_gateway = nullptr;
    UserStore m_store;
    bool m_loaded = false;

    QLineEdit *m_person = nullptr;
    QToolButton *m_personButton = nullptr;
    QLineEdit *m_userName = nullptr;
    QComboBox *m_status = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QGroupBox *m_rights = nullptr;
    FeedPanel *m_feed = nullptr;
    QHash<QString, QCheckBox *> m_checks;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tess
