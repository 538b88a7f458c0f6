#pragma once

#include <QDate>
#include <QString>

namespace tess {

// Keys of the tree nodes: "gr" the root, "gr" + number a group, record or
// day, "grcat" + GroupID a category, "grmon" + "yyyy-mm" a month.
namespace NodeKey {

QString root();
QString node(qint64 number);
QString category(int groupId);
QString month(const QDate &anyDayOfMonth);
QString day(const QDate &date);

bool isCategory(const QString &key);
bool isMonth(const QString &key);
// The numeric value of the key after its first two characters, read like
// a leading number: "gr12" gives 12, "grcat5" and "grmon2024-03" give 0.
qint64 number(const QString &key);
// For "grcat" + n keys the n; 0 otherwise.
int categoryNumber(const QString &key);
// The first day of a "grmon" key's month; invalid when the text is not a
// month.
QDate monthOf(const QString &key);

// Dates of the time tree are counted as serial day numbers (day 0 is
// 30 December 1899), which keeps keys stable across sessions.
qint64 serialDay(const QDate &date);
QDate dateFromSerial(qint64 serial);

} // namespace NodeKey

} // namespace tess
