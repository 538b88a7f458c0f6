/*
 * Gives the person and company editors free functions over the program's environment hooks and
 * common widgets: rights checks, the user key and gateway, group lists with an empty first item,
 * single-row reads and number checks. Each hook may be unset, and each function has its own
 * fallback for that case.
 */
#include "EditorSupport.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/editors/company/CompanyName.h"
#include "core/editors/NumberInput.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/widgets/GroupCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace tess::EditorSupport {

bool hasRight(Rights::Right right)
{
    const auto &env = ListEnvironment::instance();
    // Without a user hook every right is granted, and administrators hold all rights; otherwise an
    // unset rights hook means no right.
    if (!env.currentUser)
        return true; // no login machinery (tools)
    if (env.currentUser().isAdministrator())
        return true;
    return env.rights && env.rights().has(right);
}

bool mayEdit(Rights::Right editRight) { return hasRight(editRight); }

int currentUserKey()
{
    const auto &env = ListEnvironment::instance();
    return env.currentUser ? env.currentUser().userKey : 0;
}

DataGateway *gateway()
{
    const auto &env = ListEnvironment::instance();
    return env.gateway ? env.gateway() : nullptr;
}

void fillGroupCombo(QComboBox *box, DataGateway &gateway, const QString &table)
{
    fillGroupComboOrTell(box, gateway, table);
    // The empty item with data 0 goes first, so groupOf gives 0 for it and selectGroup falls back
    // to it.
    box->insertItem(0, QString(), 0);
}

QToolButton *pickButton(QWidget *parent, const char *name, const QString &accessible)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QStringLiteral("..."));
    b->setAccessibleName(accessible);
    return b;
}

// No current item also gives 0.
int groupOf(const QComboBox *box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

// findData gives -1 for a group that is not listed, for example 99; qMax turns that into 0, the
// empty item.
void selectGroup(QComboBox *box, int groupId) { box->setCurrentIndex(qMax(0, box->findData(groupId))); }

void showFields(const QVector<TextField> &fields, const Recordset &rs)
{
    for (const TextField &f : fields)
        f.box->setText(nullToEmpty(rs.value(f.field)));
}

void writeFields(const QVector<TextField> &fields, Recordset &rs)
{
    for (const TextField &f : fields)
        rs.setValue(f.field, f.trimmed ? f.box->text().trimmed() : f.box->text());
}

bool readFirstRow(DataGateway &gateway, const QString &sql, Recordset &rs)
{
    const DataStatus st = gateway.openRecordset(rs, sql);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    // An empty result is not reported to the user; the caller just gets false.
    if (rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    return true;
}

QString companyDisplayName(DataGateway &gateway, int key)
{
    Recordset rs;
    // A key of 0 or less skips the query and gives an empty name.
    if (key <= 0
        || !readFirstRow(gateway, QStringLiteral("select CompanyName,FullName from Company where PKey=%1").arg(key), rs))
        return {};
    return CompanyName::display(nullToEmpty(rs.value(0)), nullToEmpty(rs.value(1)));
}

bool checkNumberBox(QLineEdit *box, const QString &caption, double *value)
{
    const std::optional<double> v = numberInput(box->text());
    if (v) {
        *value = *v;
        return true;
    }
    Prompter::instance().message(notANumberMessage(caption, box->text()), QString(), Prompter::Buttons::Ok,
                                 Prompter::Icon::Warning);
    // On failure *value is left untouched, and the text is selected so the user can type over it.
    box->setFocus();
    box->selectAll();
    return false;
}

} // namespace tess::EditorSupport
