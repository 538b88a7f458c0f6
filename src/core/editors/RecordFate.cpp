/*
 * Tells what became of a record after its save met another change. A count by key shows whether
 * the row is gone, and the newest matching ChangeLog entry gives who and when. Two texts are built
 * from that: the deletion question and the editor bar's line.
 */
#include "RecordFate.h"

#include "core/data/DataGateway.h"

#include <QLocale>

namespace tess {

namespace {

// A QDateTime is taken as it is. Any other value is read as text, only its first 19 characters, as
// "yyyy-MM-dd HH:mm:ss", so fractions or a zone after the seconds do not stop it; unreadable text
// gives an invalid time.
QDateTime timeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

DataStatus RecordFate::read(DataGateway &gateway, RecordKind kind, qint64 key, RecordFate *out)
{
    *out = RecordFate();
    const RecordKindInfo &info = recordKindInfo(kind);
    QVariant found;
    const DataStatus st = gateway.singleValue(
        QStringLiteral("select count(*) from %1 where %2=?").arg(info.table, info.keyColumn), {key}, &found);
    if (!st)
        return st;
    // A count of 0 means the row is gone; a null count also converts to 0.
    out->gone = found.toLongLong() == 0;
    // Who wrote is a courtesy: a log that cannot be read leaves it unnamed.
    QVector<QVariant> last;
    // The table name is compared lower-cased on both sides, so the log's casing does not matter;
    // entries come newest first by Seq.
    const DataStatus logged = gateway.firstRow(
        QStringLiteral("select UserName, ChangedAt from ChangeLog where lower(TableName)=? and RecordKey=? "
                       "and ChangeKind<>1 order by Seq desc"),
        {info.table.toLower(), key}, &last);
    // Only a row of exactly two values is used; a failed or empty log read leaves user empty and
    // at invalid.
    if (logged && last.size() == 2) {
        out->user = last.at(0).toString();
        out->at = timeOf(last.at(1));
    }
    return st;
}

QString RecordFate::deletionQuestion(RecordKind kind, bool canSaveAsNew) const
{
    const QString noun = recordKindInfo(kind).name.toLower();
    const QString who = user.isEmpty() ? QStringLiteral("Another user") : user;
    // Without a valid time, the date and time are left out of the sentence.
    QString text = at.isValid() ? QStringLiteral("%1 deleted this %2 on %3 at %4, after you opened it.")
                                      .arg(who, noun, QLocale().toString(at.date(), QLocale::ShortFormat),
                                           QLocale().toString(at.time(), QLocale::ShortFormat))
                                : QStringLiteral("%1 deleted this %2 after you opened it.").arg(who, noun);
    if (canSaveAsNew)
        return text + QStringLiteral("\n\nSave your values as a new %1? Yes saves them as a new %1, No closes the "
                                     "window without saving, Cancel goes back to them.").arg(noun);
    return text + QStringLiteral("\n\nYour changes cannot be saved. Close the window? No keeps them on screen, "
                                 "so that you can copy what you need.");
}

QString RecordFate::changeText() const
{
    // Four cases: neither known, time only, user only, or both.
    if (user.isEmpty() && !at.isValid())
        return QStringLiteral("Changed by another user");
    const QString time = QLocale().toString(at.time(), QLocale::ShortFormat);
    if (user.isEmpty())
        return QStringLiteral("Changed at %1").arg(time);
    if (!at.isValid())
        return QStringLiteral("Changed by %1").arg(user);
    return QStringLiteral("Changed by %1 at %2").arg(user, time);
}

} // namespace tess
