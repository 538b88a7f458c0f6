/*
 * Drives a small modal dialog that serves two uses. In search mode, load() only retitles it and
 * shows the name box. Otherwise load() reads the whole group table, lists the groups in hierarchy
 * order as possible parents and, when renaming, fills in the current name and parent. The caller
 * sets the public fields, calls load(), runs exec() and then reads pbOk, pbName and pbParent,
 * which accept() and reject() write.
 */
#include "GroupNameDialog.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/lists/GroupHierarchy.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

GroupNameDialog::GroupNameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNew"));
    setModal(true);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setAccessibleName(QStringLiteral("Name"));
    m_parent = new QComboBox(this);
    m_parent->setObjectName(QStringLiteral("Combo1"));
    m_parentLabel = new QLabel(QStringLiteral("Parent"), this);
    m_parentLabel->setObjectName(QStringLiteral("lblParent"));
    m_parentLabel->setBuddy(m_parent);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &GroupNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GroupNameDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(m_text);
    form->addRow(m_parentLabel, m_parent);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void GroupNameDialog::load(DataGateway *gateway)
{
    if (pbSearch) {
        setWindowTitle(QStringLiteral("Search"));
        m_ok->setText(QStringLiteral("Search"));
        m_text->setText(pbName);
        // Search mode hides the parent row and never reads the table, so groupTable is not needed
        // there.
        m_parent->hide();
        m_parentLabel->hide();
        return;
    }
    // A null gateway leaves both controls empty, with only the title set.
    setWindowTitle(tekKey > 0 ? QStringLiteral("Edit ") : QStringLiteral("New "));
    if (!gateway)
        return;
    Recordset rs;
    // groupTable is joined straight into the SQL text, so it must hold the table name before
    // load() is called.
    const DataStatus st = gateway->openRecordset(rs, QStringLiteral("select * from ") + groupTable);
    if (!st) {
        Prompter::instance().error(st.description);
        return;
    }
    QVector<GroupRow> rows;
    const int idCol = rs.fieldIndex(QStringLiteral("GroupID"));
    const int nameCol = rs.fieldIndex(QStringLiteral("GroupName"));
    const int parentCol = rs.fieldIndex(QStringLiteral("Parent"));
    for (int r = 0; r < rs.recordCount(); ++r)
        rows.push_back({rs.valueAt(r, idCol).toInt(), rs.valueAt(r, nameCol).toString(), rs.valueAt(r, parentCol).toInt()});
    // The renamed group and all its descendants are left out of the parent list, so no cycle can
    // be chosen. Example: renaming 3, with child 7 and grandchild 9, removes 3, 7 and 9.
    const QVector<int> excluded = tekKey > 0 ? groupAndDescendants(rows, tekKey) : QVector<int>();
    // A blank first item with data 0 stands for no parent, i.e. the top level.
    m_parent->addItem(QString(), 0);
    for (const OrderedGroup &g : hierarchyOrder(rows)) {
        if (!excluded.contains(g.groupId))
            m_parent->addItem(g.name, g.groupId);
    }
    if (tekKey > 0) {
        for (const GroupRow &r : rows) {
            if (r.groupId == tekKey) {
                m_text->setText(r.name);
                // findData gives -1 when the stored parent is not among the items; qMax turns that
                // into the blank top-level item.
                m_parent->setCurrentIndex(qMax(0, m_parent->findData(r.parent)));
            }
        }
    }
}

void GroupNameDialog::accept()
{
    pbOk = true;
    pbName = m_text->text().trimmed();
    // currentIndex is -1 only for an empty box, and the parent is then 0.
    pbParent = m_parent->currentIndex() >= 0 ? m_parent->currentData().toInt() : 0;
    QDialog::accept();
}

void GroupNameDialog::reject()
{
    pbOk = false;
    QDialog::reject();
}

} // namespace tess
