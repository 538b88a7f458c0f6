/*
 * Helpers shared by the editors, most of them reading ListEnvironment's optional callbacks:
 * without a current-user callback every right is granted and the user key is 0, and without a
 * gateway callback there is no gateway. The rest move values between combo boxes, line edits and
 * records, and report failures through the Prompter.
 */
#include "EditorSupport.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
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
    if (!env.currentUser)
        return true; // no login machinery (tools)
    if (env.currentUser().isAdministrator())
        return true;
    // A non-administrator without a rights callback has no right at all.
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
    // The empty "none" item goes in at index 0 after filling and carries 0, which is what groupOf
    // returns for it.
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

int groupOf(const QComboBox *box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

// An unknown group gives findData -1, which qMax turns into index 0, the "none" item:
// selectGroup(box, 99) with no GroupID 99 selects none.
void selectGroup(QComboBox *box, int groupId) { box->setCurrentIndex(qMax(0, box->findData(groupId))); }

void setBoxText(QLineEdit *box, const QString &text) { box->setText(text); }

QString boxText(const QLineEdit *box, bool trimmed) { return trimmed ? box->text().trimmed() : box->text(); }

bool found(const PickedRow &row)
{
    if (!row.status) {
        Prompter::instance().failure(row.status);
        return false;
    }
    // A failed read is reported here and counts as not found, so callers only test the result.
    return row.found;
}

QString companyDisplayName(DataGateway &gateway, int key)
{
    // A key of zero or below means no company, and no read is made.
    if (key <= 0)
        return {};
    const PickedRow row = PickedRecords::company(gateway, key);
    if (!found(row))
        return {};
    return CompanyName::display(nullToEmpty(row.at(0)), nullToEmpty(row.at(1)));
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
    box->setFocus();
    box->selectAll();
    return false;
}

} // namespace tess::EditorSupport
