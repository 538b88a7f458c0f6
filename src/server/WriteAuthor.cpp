#include "WriteAuthor.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace tess {

QString WriteAuthor::checkedOrigin(const std::string &sent)
{
    if (sent.size() > 32)
        return {};
    for (char c : sent) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    return QString::fromStdString(sent);
}

void WriteAuthor::set(QSqlDatabase db, const QString &user, const QString &origin)
{
    if (db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select set_config('tessarine.user', ?, false), set_config('tessarine.origin', ?, false)"));
    q.addBindValue(user);
    q.addBindValue(origin);
    q.exec();
}

} // namespace tess
