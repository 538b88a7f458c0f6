/*
 * Holds a chart or time sheet sparsely and computes each grid cell when asked. Header rows 0 and 1
 * come from the column captions, and information cells come from the row texts. Day cells come
 * from a stored value or, failing that, from the row's running balance. Bars and arrow segments
 * are kept beside the grid. Segments are indexed by data row or by day when they are added, so a
 * painted cell looks up only its own lines.
 */
#include "ChartSheet.h"

#include <algorithm>
#include <cmath>

namespace tess {

ChartCell ChartSheet::cell(int gridRow, int column) const
{
    ChartCell c;
    // Coordinates out of range give an empty default cell.
    if (column < 0 || column >= columns.size() || gridRow < 0 || gridRow >= gridRowCount())
        return c;
    const ChartColumn &col = columns[column];
    if (gridRow == 0) {
        c.text = col.caption0;
        // Captions of information columns are always bold; day captions are bold only in row 1,
        // and only when the column sets caption1Bold.
        c.bold = !col.isDay();
        return c;
    }
    if (gridRow == 1) {
        c.text = col.caption1;
        c.fore = col.caption1Color;
        c.bold = col.caption1Bold || !col.isDay();
        return c;
    }
    const int dataRow = gridRow - HeaderRows;
    const ChartRow &row = rows[std::size_t(dataRow)];
    if (!col.isDay()) {
        // A row with fewer texts than there are columns shows nothing in the extra columns.
        c.text = column < row.info.size() ? row.info[column] : QString();
        c.bold = row.bold;
        c.fore = row.color;
        return c;
    }
    c.back = col.back;
    if (const auto v = shownValue(dataRow, column)) {
        c.text = numberText(v->value);
        c.fore = v->color;
        c.bold = v->bold;
    }
    return c;
}

bool ChartSheet::continuesLeft(int gridRow, int column) const
{
    if (column <= 0 || column >= columns.size())
        return false;
    const ChartColumn &mine = columns[column];
    const ChartColumn &left = columns[column - 1];
    // Row 0 merges equal non-empty month captions, and row 1 merges the estimate and actual
    // columns of one day; data rows never merge sideways.
    if (gridRow == 0)
        return !mine.caption0.isEmpty() && mine.caption0 == left.caption0;
    if (gridRow == 1)
        return mine.isDay() && left.isDay() && mine.day == left.day;
    return false;
}

bool ChartSheet::continuesAbove(int gridRow, int column) const
{
    if (column <= 0 || column >= columns.size() || columns[column].isDay() || gridRow <= 0)
        return false;
    // Header captions of information columns span both header rows.
    if (gridRow == 1)
        return !columns[column].caption1.isEmpty() && columns[column].caption1 == columns[column].caption0;
    // The first data row has no data row above it to merge with.
    if (gridRow == HeaderRows || !isDataRow(gridRow))
        return false;
    const ChartRow &row = rows[std::size_t(gridRow - HeaderRows)];
    const ChartRow &above = rows[std::size_t(gridRow - HeaderRows - 1)];
    if (column >= row.info.size() || column >= above.info.size() || row.info[column].isEmpty())
        return false;
    // A column merges only where the columns on its left do, so that two
    // persons with the same task name keep their own cells.
    for (int c = 1; c <= column; ++c) {
        const QString mine = c < row.info.size() ? row.info[c] : QString();
        const QString theirs = c < above.info.size() ? above.info[c] : QString();
        if (mine != theirs)
            return false;
    }
    return true;
}

// Adds to the cell's total, so several movements on one day sum up; the colour and bold come from
// the last call.
void ChartSheet::addValue(int dataRow, int column, double delta, int color, bool bold)
{
    ChartValue &v = m_values[cellKey(dataRow, column)];
    v.value += delta;
    v.color = color;
    v.bold = bold;
}

// Replaces the cell outright, unlike addValue.
void ChartSheet::setValue(int dataRow, int column, const ChartValue &value) { m_values[cellKey(dataRow, column)] = value; }

const ChartValue *ChartSheet::value(int dataRow, int column) const
{
    const auto it = m_values.find(cellKey(dataRow, column));
    return it == m_values.end() ? nullptr : &it->second;
}

void ChartSheet::setBalance(int dataRow, ChartBalance balance) { m_balances[dataRow] = std::move(balance); }

// A stored value takes priority over the balance; the start column shows the balance in bold
// black, or red when it is negative.
std::optional<ChartValue> ChartSheet::shownValue(int dataRow, int column) const
{
    if (const ChartValue *v = value(dataRow, column))
        return *v;
    const auto it = m_balances.find(dataRow);
    if (it == m_balances.end())
        return std::nullopt;
    const ChartBalance &b = it->second;
    const auto red = [](double v, int otherwise) { return v < 0 ? ChartColor::Red : otherwise; };
    if (column == b.startColumn)
        return ChartValue{b.start, red(b.start, ChartColor::Black), true};
    if (b.startColumn < 0 || column < b.startColumn || column >= columns.size()
        || columns[column].kind != ChartColumn::Kind::Estimate)
        return std::nullopt;
    // Example: start 8 in column 10, changeColumns {14, 20}, balances {5, -2}. Estimate columns 11
    // to 13 show 8, columns 14 to 19 show 5, and from column 20 on they show -2 in red.
    // Non-negative balances there are blue.
    const auto after = std::upper_bound(b.changeColumns.begin(), b.changeColumns.end(), column);
    const double v = after == b.changeColumns.begin() ? b.start : b.balances[std::size_t(after - b.changeColumns.begin() - 1)];
    return ChartValue{v, red(v, ChartColor::Blue), true};
}

void ChartSheet::setBar(int dataRow, const ChartBar &bar)
{
    if (dataRow < 0)
        return;
    // Grows to at least the row count in one step, so setting bars row by row does not reallocate
    // each time.
    if (std::size_t(dataRow) >= m_bars.size())
        m_bars.resize(std::max(rows.size(), std::size_t(dataRow) + 1));
    m_bars[std::size_t(dataRow)] = bar;
}

const ChartBar *ChartSheet::bar(int dataRow) const
{
    if (dataRow < 0 || std::size_t(dataRow) >= m_bars.size() || !m_bars[std::size_t(dataRow)])
        return nullptr;
    return &*m_bars[std::size_t(dataRow)];
}

void ChartSheet::addSegment(const ChartSegment &segment)
{
    const int index = int(m_segments.size());
    m_segments.push_back(segment);
    // Segments are filed under floor(at): a horizontal line at 3.5 goes under data row 3, a
    // vertical one at x 2.9 under day 2; negative positions fall to slot 0.
    const int slot = std::max(0, int(std::floor(segment.at)));
    auto &byPlace = segment.horizontal ? m_horizontalsByRow : m_verticalsByDay;
    if (std::size_t(slot) >= byPlace.size())
        byPlace.resize(std::size_t(slot) + 1);
    byPlace[std::size_t(slot)].push_back(index);
}

namespace {
const std::vector<int> &slotOf(const std::vector<std::vector<int>> &byPlace, int slot)
{
    static const std::vector<int> none;
    return slot < 0 || std::size_t(slot) >= byPlace.size() ? none : byPlace[std::size_t(slot)];
}
} // namespace

const std::vector<int> &ChartSheet::horizontalsOn(int dataRow) const { return slotOf(m_horizontalsByRow, dataRow); }

const std::vector<int> &ChartSheet::verticalsIn(int day) const { return slotOf(m_verticalsByDay, day); }

int ChartSheet::columnOfX(double x) const
{
    if (x < 0 || !periodStart.isValid())
        return -1;
    const int day = int(std::floor(x));
    // Example: with two columns per day, x = 3.4 lands on day 3's estimate column, firstDayColumn
    // + 6; a column past the last one gives -1.
    const int column = firstDayColumn + day * m_columnsPerDay;
    return column < columns.size() ? column : -1;
}

int ChartSheet::dayColumn(const QDate &day) const
{
    if (!periodStart.isValid() || !day.isValid() || day < periodStart || day > periodEnd)
        return -1;
    const int column = firstDayColumn + int(periodStart.daysTo(day)) * m_columnsPerDay;
    return column < columns.size() ? column : -1;
}

QString ChartSheet::numberText(double value)
{
    // Rounds to two decimals first: 2.5 prints "2.5", 3.0001 prints "3", and -0.004 rounds to zero
    // and prints "0" rather than "-0".
    const double rounded = std::round(value * 100.0) / 100.0;
    if (rounded == 0)
        return QStringLiteral("0");
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace tess
