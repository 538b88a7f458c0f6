#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

class DataGateway;

// The small dialog that names a new group, renames one, or takes a search
// text. Set the pb members, call load(), then exec().
class GroupNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GroupNameDialog(QWidget *parent = nullptr);

    QString groupTable;   // the tree mode's group table
    int tekKey = 0;       // group to rename, 0 for a new one
    bool pbSearch = false;
    QString pbName;
    int pbParent = 0;
    bool pbOk = false;

    // Reads the group table (group mode) and fills the controls. A group
    // being renamed cannot be made a child of itself or of its sub-groups.
    void load(DataGateway *gateway);

private:
    void accept() override;
    void reject() override;

    QLineEdit *m_text;
    QComboBox *m_parent;
    QLabel *m_parentLabel;
    QPushButton *m_ok;
};

} // namespace tess
