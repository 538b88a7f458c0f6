/*
 * Lists the kinds of record each import adds and builds the message that refuses an import when
 * the user lacks the right to add any of them.
 */
#include "ImportRights.h"

#include "EmailImporter.h"

#include "core/app/login/CurrentUser.h"
#include "core/app/login/Rights.h"
#include "core/lists/ListKind.h"

namespace tess {

namespace ImportRights {

QVector<RecordKind> contactKinds() { return {RecordKind::Person, RecordKind::Company}; }

QVector<RecordKind> taskKinds() { return {RecordKind::Task}; }

// Documents are always added; persons and companies when the options ask for them or when any
// order sender is set; materials only with order senders. `addPersons` alone gives Document and
// Person.
QVector<RecordKind> emailKinds(const EmailImportOptions &options)
{
    QVector<RecordKind> kinds{RecordKind::Document};
    const bool orders = !options.orderSenders.isEmpty();
    if (options.addPersons || orders)
        kinds << RecordKind::Person;
    if (options.addCompanies || orders)
        kinds << RecordKind::Company;
    if (orders)
        kinds << RecordKind::Material;
    return kinds;
}

QString refusal(const CurrentUser &user, const Rights &rights, const QVector<RecordKind> &kinds)
{
    // An administrator passes without any right being checked.
    if (user.isAdministrator())
        return {};
    QStringList missing;
    for (RecordKind kind : kinds) {
        // A negative right means no right allows the kind, so it always counts as missing; its
        // name falls back to `recordKindName` when there is no list info.
        const int right = recordKindInfo(kind).newRight;
        if (right >= 0 && rights.has(Rights::Right(right)))
            continue;
        const ListKindInfo *info = listKindInfo(kind);
        missing << (info ? info->pluralName : recordKindName(kind));
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("You have no right to add %1: nothing is imported.").arg(missing.join(QStringLiteral(", ")));
}

} // namespace ImportRights

} // namespace tess
