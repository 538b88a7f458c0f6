#pragma once

#include "ListKind.h"

#include <QDate>
#include <QString>

namespace tess {

// Builds the WHERE part of a list query from the selected tree node, and
// joins it with a filter. Conditions are bracketed so that a node's
// "A OR B" and a filter's "C AND D" never mix their operators.
class WhereBuilder
{
public:
    // " where <condition>" for a node of the tree mode, or "" when the node
    // selects nothing of its own (category nodes, which never reach here).
    // `caption` is the node's text, used by the alphabet trees; it is
    // quoted through SqlText so that group names with quotes stay literal.
    static QString wherePart(const ListKindInfo &info, const QString &treeMode, const QString &nodeKey,
                             const QString &caption);

    // The condition alone ("Categories=3"), bracketed when it holds OR.
    static QString condition(const ListKindInfo &info, const QString &treeMode, const QString &nodeKey,
                             const QString &caption);

    // SelectPart + WherePart, plus the filter fragment when there is one.
    // An empty WherePart with a filter gives " where (filter)".
    static QString listQuery(const QString &selectPart, const QString &wherePart, const QString &filterFragment);

    // A date literal in the portable Jet form the gateway translates.
    static QString dateLiteral(const QDate &date);
};

} // namespace tess
