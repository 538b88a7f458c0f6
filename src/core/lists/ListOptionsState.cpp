/*
 * Holds the two column lists of the options dialog as ColumnTable places. load fills them, select,
 * unselect and the move methods shuffle entries between and within them, and accept writes them
 * back. m_info is held by reference, so the ListKindInfo must outlive this object.
 */
#include "ListOptionsState.h"

#include "ColumnSet.h"

#include <algorithm>

namespace tess {

ListOptionsState::ListOptionsState(const ListKindInfo &info) : m_info(info) {}

QString ListOptionsState::caption(int place) const
{
    return place >= 0 && place < int(m_info.columns.size()) ? m_info.columns[place].caption : QString();
}

void ListOptionsState::load()
{
    m_shown.clear();
    m_available.clear();
    for (int place : ColumnSet::read(m_info)) {
        // Places read from the ColumnSet file are dropped when outside 1..25, when their caption
        // or field is empty, or when already taken, so a place appears at most once.
        if (place >= 1 && place <= 25 && !m_info.columns[place].isEmpty() && !m_shown.contains(place))
            m_shown << place;
    }
    // Available gets every captioned place not already shown, so together the two lists hold each
    // such place once.
    for (int place = 1; place < int(m_info.columns.size()); ++place) {
        if (!m_info.columns[place].caption.isEmpty() && !m_shown.contains(place))
            m_available << place;
    }
    sortAvailable();
}

void ListOptionsState::sortAvailable()
{
    // stable_sort keeps entries with equal captions in their previous order.
    std::stable_sort(m_available.begin(), m_available.end(), [this](int a, int b) {
        return QString::localeAwareCompare(caption(a), caption(b)) < 0;
    });
}

int ListOptionsState::select(int row)
{
    if (row < 0 || row >= m_available.size())
        return -1;
    m_shown << m_available.takeAt(row);
    return m_shown.size() - 1;
}

int ListOptionsState::unselect(int row)
{
    if (row < 0 || row >= m_shown.size())
        return -1;
    const int place = m_shown.takeAt(row);
    m_available << place;
    sortAvailable();
    // Re-sorting moves the returned place, so its row is looked up afterwards rather than taken as
    // the last index.
    return int(m_available.indexOf(place));
}

int ListOptionsState::moveUp(int row)
{
    if (row <= 0 || row >= m_shown.size())
        return -1;
    std::swap(m_shown[row], m_shown[row - 1]);
    return row - 1;
}

int ListOptionsState::moveDown(int row)
{
    // With an empty or one-entry list, no row passes this test.
    if (row < 0 || row >= m_shown.size() - 1)
        return -1;
    std::swap(m_shown[row], m_shown[row + 1]);
    return row + 1;
}

bool ListOptionsState::hasPeriod() const
{
    const QString k = m_info.name;
    // These are exactly the five kinds that buildKinds gives a toggle other than ListToggle::None.
    return k == QLatin1String("Task") || k == QLatin1String("Person") || k == QLatin1String("Material")
        || k == QLatin1String("Account") || k == QLatin1String("Project");
}

bool ListOptionsState::accept(const ListSettings::Period &period)
{
    ListSettings settings(m_info.name);
    settings.setListItems(1, m_available);
    settings.setListItems(2, m_shown);
    bool ok = true;
    // With nothing shown, ok stays true and the ColumnSet file is left as it was.
    if (!m_shown.isEmpty())
        ok = ColumnSet::write(m_info.name, m_shown);
    if (hasPeriod())
        settings.setPeriod(period);
    return ok;
}

} // namespace tess
