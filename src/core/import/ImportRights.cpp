#include "ImportRights.h"

#include "EmailImporter.h"

#include "core/app/login/CurrentUser.h"
#include "core/app/login/Rights.h"
#include "core/lists/ListKind.h"

namespace tess {

namespace ImportRights {

QStringList contactKinds() { return {QStringLiteral("Person"), QStringLiteral("Company")}; }

QStringList taskKinds() { return {QStringLiteral("Task")}; }

QStringList emailKinds(const EmailImportOptions &options)
{
    QStringList kinds{QStringLiteral("Document")};
    const bool orders = !options.orderSenders.isEmpty();
    if (options.addPersons || orders)
        kinds << QStringLiteral("Person");
    if (options.addCompanies || orders)
        kinds << QStringLiteral("Company");
    if (orders)
        kinds << QStringLiteral("Material");
    return kinds;
}

QString refusal(const CurrentUser &user, const Rights &rights, const QStringList &kinds)
{
    if (user.isAdministrator())
        return {};
    QStringList missing;
    for (const QString &kind : kinds) {
        const int right = Rights::newRightOf(kind);
        if (right >= 0 && rights.has(Rights::Right(right)))
            continue;
        const ListKindInfo *info = listKindInfo(kind);
        missing << (info ? info->pluralName : kind);
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("You have no right to add %1: nothing is imported.").arg(missing.join(QStringLiteral(", ")));
}

} // namespace ImportRights

} // namespace tess
