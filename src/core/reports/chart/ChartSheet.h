#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <unordered_map>
#include <vector>

namespace tess {

// Windows colours the charts use (blue in the high byte).
namespace ChartColor {
inline constexpr int Black = 0;
inline constexpr int Red = 255;
inline constexpr int Blue = 16711680;
inline constexpr int GridLine = 14737632;
inline constexpr int Weekend = 15791359;
inline constexpr int Today = 9960878;
inline constexpr int None = -1;
} // namespace ChartColor

struct ChartColumn {
    enum class Kind { Info, Day, Estimate, Actual };
    Kind kind = Kind::Info;
    int width = 0;        // twips; 0 hides the column
    QDate day;            // day columns
    QString caption0;     // header row 0 (month captions merge across days)
    QString caption1;     // header row 1 (day number)
    int caption1Color = ChartColor::Black;
    bool caption1Bold = false;
    int back = ChartColor::None; // back colour of the column's data cells
    bool isDay() const { return kind != Kind::Info; }
};

struct ChartRow {
    QStringList info;     // texts of the information columns
    QString tag;          // what the row holds ("12rec", "12total")
    bool bold = false;
    int color = ChartColor::Black; // of the information texts
};

// A time-sheet value in a day cell.
struct ChartValue {
    double value = 0;
    int color = ChartColor::Black;
    bool bold = false;
};

// A running balance along a row: `start` in the start column, then in
// every later estimate column the start plus the changes up to that day.
// Kept as change points, so a sheet of many items over years stays small.
struct ChartBalance {
    int startColumn = -1;
    double start = 0;
    std::vector<int> changeColumns;   // ascending estimate columns
    std::vector<double> balances;     // the balance from that column on
};

// A bar from `from` to `to` in day units since the period's first day
// (whole days plus the time of day / 24).
struct ChartBar {
    double from = 0;
    double to = 0;
    int percent = 0;
    int color = ChartColor::Blue;
    int percentColor = ChartColor::Red;
    // A record of no length: a diamond at `from` instead of a bar.
    bool milestone = false;
};

// One straight line of a dependency arrow. Horizontal: at row position
// `at` (data row index + height fraction inside it), from x `from` to `to`
// (day units). Vertical: at x `at`, from row position `from` to `to`.
struct ChartSegment {
    enum class Arrow { None, Up, Down, Right };
    bool horizontal = true;
    double at = 0;
    double from = 0;
    double to = 0;
    Arrow arrow = Arrow::None;
    bool operator==(const ChartSegment &o) const = default;
};

// What one cell shows.
struct ChartCell {
    QString text;
    int fore = ChartColor::Black;
    int back = ChartColor::None;
    bool bold = false;
};

// A chart or time sheet as the list window shows and the preview prints it:
// two header rows (0: months, 1: day numbers), then one grid row per data
// row; information columns on the left, day columns on the right. Cells
// are computed on demand from the rows, the sparse day values, the bars and
// the arrow segments, so a sheet of 100,000 rows over years stays small.
class ChartSheet
{
public:
    static constexpr int HeaderRows = 2;

    QString title;
    int frozenColumns = 0;   // stay in place while scrolling
    int firstDayColumn = 0;
    int gridColor = ChartColor::GridLine;
    QDate periodStart;
    QDate periodEnd;
    // A line under the chart that tells what its colours mean; empty for none.
    QString legend;
    int legendColor = ChartColor::Black;

    QVector<ChartColumn> columns;
    std::vector<ChartRow> rows;

    int columnCount() const { return columns.size(); }
    int dataRowCount() const { return int(rows.size()); }
    int gridRowCount() const { return HeaderRows + dataRowCount(); }
    bool isDataRow(int gridRow) const { return gridRow >= HeaderRows && gridRow < gridRowCount(); }

    // The cell of a grid row (0 and 1 are the headers).
    ChartCell cell(int gridRow, int column) const;
    // Whether a header caption continues the one on its left (printed
    // once): row 0's month over its days, row 1's day over its estimate
    // and actual columns.
    bool continuesLeft(int gridRow, int column) const;
    // Whether an information cell continues the one above (merged downwards).
    bool continuesAbove(int gridRow, int column) const;

    // Day values of time sheets.
    void addValue(int dataRow, int column, double delta, int color, bool bold = false);
    void setValue(int dataRow, int column, const ChartValue &value);
    const ChartValue *value(int dataRow, int column) const;
    std::size_t valueCount() const { return m_values.size(); }
    template <typename F> void forEachValue(F &&visit) const
    {
        for (const auto &[key, v] : m_values)
            visit(int(key >> 32), int(key & 0xffffffffu), v);
    }

    // Running balances (material and account sheets).
    void setBalance(int dataRow, ChartBalance balance);
    // The value a day cell shows: a stored value or a running balance.
    std::optional<ChartValue> shownValue(int dataRow, int column) const;

    // Bars of Gantt charts: at most one per data row.
    void setBar(int dataRow, const ChartBar &bar);
    const ChartBar *bar(int dataRow) const;

    // Arrow segments, found by the rows they cross.
    void addSegment(const ChartSegment &segment);
    const std::vector<ChartSegment> &segments() const { return m_segments; }
    // Indices into segments() of the horizontal lines on a data row, and of
    // the vertical lines in a day (0 = the period's first), so a cell finds
    // its lines at once however long the arrows are.
    const std::vector<int> &horizontalsOn(int dataRow) const;
    const std::vector<int> &verticalsIn(int day) const;

    // The day column of x (day units), or -1 outside the period. Gantt
    // charts have one column per day; time sheets two (the estimate first).
    int columnOfX(double x) const;
    // Column of a day: its estimate (or only) column; -1 outside.
    int dayColumn(const QDate &day) const;
    int columnsPerDay() const { return m_columnsPerDay; }
    void setColumnsPerDay(int n) { m_columnsPerDay = n; }

    // A value as a cell shows it: at most two decimals, no trailing zeros.
    static QString numberText(double value);

private:
    static quint64 cellKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    std::unordered_map<quint64, ChartValue> m_values;
    std::vector<std::optional<ChartBar>> m_bars;
    std::unordered_map<int, ChartBalance> m_balances;
    std::vector<ChartSegment> m_segments;
    std::vector<std::vector<int>> m_horizontalsByRow;
    std::vector<std::vector<int>> m_verticalsByDay;
    int m_columnsPerDay = 1;
};

} // namespace tess
