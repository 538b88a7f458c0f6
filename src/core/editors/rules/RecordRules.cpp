/*
 * Checks a task, project or company row against the rules it must meet before it is stored, and
 * returns the reason when it is refused. refusal chooses the check by kind. Tasks are checked here
 * for date order and for a whole-number Duration. Projects and companies pass their Parent to
 * their own stores' parent checks. Values arrive through a column lookup, so the same checks serve
 * any source of a row.
 */
#include "RecordRules.h"

#include "core/editors/company/CompanyFamily.h"
#include "core/editors/project/ProjectStore.h"

#include <cmath>

namespace tess::RecordRules {

namespace {

// Reads a key column. A value that is not a number, or is 0 or negative, becomes 0, so a missing
// Parent reaches the parent checks as 0.
qint64 keyValue(const QVariant &v)
{
    bool ok = false;
    const qint64 k = v.toLongLong(&ok);
    return ok && k > 0 ? k : 0;
}

} // namespace

bool covers(RecordKind kind)
{
    return kind == RecordKind::Task || kind == RecordKind::Project || kind == RecordKind::Company;
}

QStringList columns(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Task:
        return {QStringLiteral("StartDate"), QStringLiteral("DeliveryDate"), QStringLiteral("Duration")};
    case RecordKind::Project:
    case RecordKind::Company:
        return {QStringLiteral("Parent")};
    default:
        return {};
    }
}

QString dateOrderRefusal(const QDateTime &start, const QDateTime &finish)
{
    if (start.isValid() && finish.isValid() && finish < start)
        return QStringLiteral("Finish date must not be before Start date");
    return {};
}

QString durationRefusal(double days)
{
    // For example, 2.5 and -1 are refused and 3 is accepted; a NaN fails the floor comparison and
    // is refused too.
    if (days < 0 || days != std::floor(days))
        return QStringLiteral("Duration must be a whole number of days, 0 or more.");
    return {};
}

namespace {

QString storedDurationRefusal(const QVariant &duration)
{
    // A task without a Duration passes. A value that is not a number, or is infinite, is refused
    // before the whole-number test.
    if (duration.isNull())
        return {};
    bool ok = false;
    const double days = duration.toDouble(&ok);
    if (!ok || !std::isfinite(days))
        return QStringLiteral("Duration must be a whole number of days, 0 or more.");
    return durationRefusal(days);
}

} // namespace

QString refusal(DataGateway &gateway, RecordKind kind, qint64 key, const ValueOf &value, DataStatus *status)
{
    *status = DataStatus::success();
    switch (kind) {
    case RecordKind::Task:
        if (const QString why = dateOrderRefusal(value(QStringLiteral("StartDate")).toDateTime(),
                                                 value(QStringLiteral("DeliveryDate")).toDateTime());
            !why.isEmpty())
            return why;
        return storedDurationRefusal(value(QStringLiteral("Duration")));
    case RecordKind::Project:
        return ProjectStore::parentRefusal(gateway, key, keyValue(value(QStringLiteral("Parent"))), status);
    case RecordKind::Company:
        // Company keys are narrowed to int for the company check.
        return CompanyFamily::parentRefusal(gateway, int(key), int(keyValue(value(QStringLiteral("Parent")))), status);
    default:
        return {};
    }
}

} // namespace tess::RecordRules
