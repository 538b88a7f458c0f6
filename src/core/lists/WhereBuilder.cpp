/*
 * Turns the selected tree node's key into an SQL condition, chosen by the tree mode and the list's
 * record kind. Time nodes become overlap tests on StartDate and DeliveryDate. Company, project and
 * person nodes compare key columns. Alphabet nodes become a starts-with LIKE on the caption, and
 * group and type trees compare Categories or CType. listQuery then brackets the node condition and
 * the filter separately and joins them with AND.
 */
#include "WhereBuilder.h"

#include "GroupMode.h"
#include "LikeCondition.h"
#include "NodeKey.h"

#include "core/data/FieldHelpers.h"

#include <QDate>

namespace tess {

namespace {

QString likePrefix(const QString &field, const QString &text)
{
    return LikeCondition::build(field, text, LikeCondition::Match::StartsWith);
}

// The stem is the tree mode without its last three characters, lowercased. Person captions are
// trimmed before matching. An unknown stem gives an empty condition.
QString alphabetCondition(const QString &treeMode, const QString &caption)
{
    const QString stem = treeMode.left(treeMode.size() - 3).toLower();
    if (stem == QLatin1String("person"))
        return likePrefix(QStringLiteral("LastName"), caption.trimmed());
    if (stem == QLatin1String("company"))
        return likePrefix(QStringLiteral("FullName"), caption);
    if (stem == QLatin1String("project"))
        return likePrefix(QStringLiteral("ProjectName"), caption);
    if (stem == QLatin1String("material"))
        return likePrefix(QStringLiteral("MaterialName"), caption);
    if (stem == QLatin1String("monaccount"))
        return likePrefix(QStringLiteral("AccountName"), caption);
    if (stem == QLatin1String("document"))
        return likePrefix(QStringLiteral("trim(DocumentName)"), caption);
    if (stem == QLatin1String("users"))
        return likePrefix(QStringLiteral("UserName"), caption);
    return {};
}

// Times of day count: a day node holds every task that overlaps any moment
// of that day, a month node every task that overlaps any moment of the month.
QString dayCondition(const QDate &day)
{
    // A half-open day. A task running from noon of the day before to 08:00 of the day matches,
    // because it starts before the next midnight and delivers at or after this one.
    return QStringLiteral("StartDate < ") + WhereBuilder::dateLiteral(day.addDays(1))
        + QStringLiteral(" AND DeliveryDate >= ") + WhereBuilder::dateLiteral(day);
}

QString monthCondition(const QDate &first)
{
    // Excludes tasks that end before the first of the month or start on or after the first of the
    // next month. Everything else overlaps the month.
    return QStringLiteral("Not (DeliveryDate < ") + WhereBuilder::dateLiteral(first) + QStringLiteral(" or StartDate >= ")
        + WhereBuilder::dateLiteral(first.addMonths(1)) + QLatin1Char(')');
}

} // namespace

QString WhereBuilder::dateLiteral(const QDate &date)
{
    // Month, then day, each with two digits, then a four-digit year, between # signs.
    return QLatin1Char('#') + date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('#');
}

QString WhereBuilder::condition(const ListKindInfo &info, const QString &treeMode, const QString &nodeKey,
                                const QString &caption)
{
    // Category nodes give an empty condition, so wherePart returns "".
    if (NodeKey::isCategory(nodeKey))
        return {};
    qint64 n = NodeKey::number(nodeKey);
    const QString num = QString::number(n);
    const RecordKind kind = info.kind;

    if (treeMode == QLatin1String("Time")) {
        if (NodeKey::isMonth(nodeKey)) {
            // An unreadable month key falls back to the date of serial 0. Any non-month key is
            // read as a day serial.
            QDate first = NodeKey::monthOf(nodeKey);
            if (!first.isValid())
                first = NodeKey::dateFromSerial(0);
            return monthCondition(first);
        }
        return dayCondition(NodeKey::dateFromSerial(n));
    }
    if (treeMode == QLatin1String("Company")) {
        // A node number of 0 is written as -99. Documents match either the from or the to company,
        // materials match Vendor, and other kinds match CompanyKey.
        const QString c = QString::number(n == 0 ? -99 : n);
        if (kind == RecordKind::Document)
            return QStringLiteral("(CompanyFrom=") + c + QStringLiteral(" OR CompanyTo=") + c + QLatin1Char(')');
        if (kind == RecordKind::Material)
            return QStringLiteral("Vendor=") + c;
        return QStringLiteral("CompanyKey=") + c;
    }
    if (treeMode == QLatin1String("Project")) {
        const QString p = QString::number(n == 0 ? -99 : n);
        if (kind == RecordKind::Document)
            return QStringLiteral("ProjectKey=") + p;
        return QStringLiteral("Project=") + p;
    }
    if (treeMode == QLatin1String("Person"))
        return QStringLiteral("(PersonFrom=") + num + QStringLiteral(" OR PersonTo=") + num + QLatin1Char(')');
    // Alphabet modes are tested before group and type modes, so a mode matching several is treated
    // as alphabet.
    if (isAlphabetTreeMode(treeMode))
        return alphabetCondition(treeMode, caption);
    if (isGroupTreeMode(treeMode))
        return QStringLiteral("Categories=") + num;
    if (isTypeTreeMode(treeMode))
        return QStringLiteral("CType=") + num;
    return {};
}

QString WhereBuilder::wherePart(const ListKindInfo &info, const QString &treeMode, const QString &nodeKey,
                                const QString &caption)
{
    const QString c = condition(info, treeMode, nodeKey, caption);
    return c.isEmpty() ? QString() : QStringLiteral(" where ") + c;
}

QString WhereBuilder::listQuery(const QString &selectPart, const QString &wherePart, const QString &filterFragment)
{
    const QString filter = filterFragment.trimmed();
    if (filter.isEmpty())
        return selectPart + wherePart;
    // A leading "where " is removed case-insensitively so it is not repeated. " where
    // Categories=3" with filter "x>1" gives selectPart + " where (Categories=3) AND (x>1)".
    QString node = wherePart.trimmed();
    if (node.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
        node = node.mid(6).trimmed();
    if (node.isEmpty())
        return selectPart + QStringLiteral(" where (") + filter + QLatin1Char(')');
    return selectPart + QStringLiteral(" where (") + node + QStringLiteral(") AND (") + filter + QLatin1Char(')');
}

} // namespace tess
