#pragma once

#include "ListKind.h"
#include "ListSettings.h"

#include <QString>
#include <QVector>

namespace tess {

// The column choice behind the "List Options" dialog: "Fields:" (list 1,
// sorted by caption) and "Show Fields:" (list 2, in display order), each
// entry a ColumnTable place.
class ListOptionsState
{
public:
    explicit ListOptionsState(const ListKindInfo &info);

    // Fills both lists from the current ColumnSet file.
    void load();

    const QVector<int> &available() const { return m_available; } // list 1
    const QVector<int> &shown() const { return m_shown; }         // list 2
    QString caption(int place) const;

    // Each returns the new position of the moved entry in its list, or -1
    // when nothing moved.
    int select(int availableRow);   // list 1 -> end of list 2
    int unselect(int shownRow);     // list 2 -> list 1 (kept sorted)
    int moveUp(int shownRow);
    int moveDown(int shownRow);

    // Kinds whose options show the period of time sheets and charts.
    bool hasPeriod() const;

    // Writes List1Item/List2Item, the ColumnSet file (left alone when list 2
    // is empty) and, for kinds with a period, the period.
    bool accept(const ListSettings::Period &period);

private:
    void sortAvailable();

    const ListKindInfo &m_info;
    QVector<int> m_available;
    QVector<int> m_shown;
};

} // namespace tess
