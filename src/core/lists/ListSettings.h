#pragma once

#include <QDate>
#include <QString>
#include <QVector>

namespace tess {

// The keys a list window keeps in Tessarine.ini, section <Kind>List (or
// <Kind>ListM for the picker, which shares the remembered nodes).
class ListSettings
{
public:
    explicit ListSettings(QString kind, QString sectionSuffix = QStringLiteral("List"));

    QString section() const;
    QString listSection() const; // <Kind>List, also for the picker

    int groupMode() const; // default 1
    void setGroupMode(int mode);

    // The remembered node of a tree mode (always in <Kind>List).
    QString rememberedNode(const QString &treeMode) const; // default "gr"
    void setRememberedNode(const QString &treeMode, const QString &key);

    QString projCategory() const;
    void setProjCategory(const QString &key);

    // The options dialog's two lists: ColumnTable places, -1 after the last.
    QVector<int> listItems(int list) const; // list 1 or 2, 25 places
    void setListItems(int list, const QVector<int> &places);

    struct Period {
        QDate start;
        QDate finish;
        bool show = false;
    };
    // Dates that are not stored (or not dates) fall back to today and
    // today + 30 days.
    Period period(const QDate &today = QDate::currentDate()) const;
    void setPeriod(const Period &period);

private:
    QString m_kind;
    QString m_suffix;
};

} // namespace tess
