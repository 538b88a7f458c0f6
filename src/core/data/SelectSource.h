#pragma once

#include <QHash>
#include <QString>

namespace tess {

// The one table or view a SELECT reads ("select ... from X [alias]
// [where|order|group|having|limit ...]"); empty when it reads several. With
// `spelling`, the names of the select list as the text spells them, keyed
// case-folded (PostgreSQL reports unquoted names in lower case).
QString singleRelation(const QString &sql, QHash<QString, QString> *spelling);

} // namespace tess
