/*
 * Shared helpers for the data code: they turn a driver's QSqlError into a DataStatus, quote
 * identifiers with inner quotes doubled, convert date values to the text form they are bound in,
 * and reach the raw sqlite3 handle behind a Qt connection.
 */
#include "SqlSupport.h"

#include "SqlDialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace tess {

DataStatus statusFromError(const QSqlError &e, int fallback)
{
    int number = fallback;
    bool ok = false;
    const QString native = e.nativeErrorCode();
    const int code = native.toInt(&ok);
    if (ok && code != 0)
        number = code;
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unknown database error");
    // A native code with letters cannot become the number, so `fallback` stays and the code is
    // added to the text instead of being lost.
    if (!ok && !native.isEmpty())
        text += QStringLiteral(" (") + native + QLatin1Char(')');
    return DataStatus::failure(number, text);
}

QString quoteIdentifier(const QString &name)
{
    QString out;
    appendQuotedIdentifier(out, name);
    return out;
}

void appendQuotedIdentifier(QString &out, const QString &name)
{
    out.reserve(out.size() + name.size() + 2);
    out += QLatin1Char('"');
    if (name.contains(QLatin1Char('"')))
        out += QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    else
        out += name;
    out += QLatin1Char('"');
}

QVariant bindableValue(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return SqlDialect::toDateText(v.toDateTime());
    // A bare date is bound as midnight of that day, in the same text form as full date-times.
    case QMetaType::QDate: return SqlDialect::toDateText(QDateTime(v.toDate(), QTime(0, 0)));
    default: return v;
    }
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The pointer is read only when the variant's type name is exactly "sqlite3*"; the variant
    // holds the pointer itself, which the cast reads out.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace tess
