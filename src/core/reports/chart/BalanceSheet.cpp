/*
 * Builds a material or account time sheet. It sets up info columns, three rows per item (incoming,
 * outgoing, balance) and estimate/actual column pairs for each day. Each move is placed in its
 * item's incoming or outgoing row. Then, from today's column on, it computes a running balance for
 * each balance row and widens the balance columns to fit their widest value.
 */
#include "BalanceSheet.h"

#include "DayColumns.h"

#include <QHash>

#include <algorithm>

namespace tess {

namespace {

// Wording for one sheet kind: the row captions, their row-tag suffixes, the header texts and the
// day-column suffix.
struct Labels {
    const char *in, *inTag, *out, *outTag, *total;
    const char *nameHeader, *amountHeader, *actionHeader, *suffix;
};

const Labels kMaterial{"Receiving", "rec", "Using in tasks", "use", "Est.On hand",
                       "Material Name", "On Hand", "Actions", "     estimate | actual,units"};
const Labels kAccount{"Credit", "cre", "Debit", "deb", "Est.Balance",
                      "Account Name", "Balance", "Transaction", "     estimate | actual,currency"};

} // namespace

ChartSheet buildBalanceSheet(ChartKind kind, const ChartPeriod &period, const QDate &today,
                             const std::vector<BalanceItem> &items, const std::vector<BalanceMove> &moves,
                             const ChartTextWidth &textWidth, const QLocale &locale)
{
    const bool material = kind == ChartKind::MaterialSheet;
    // MaterialSheet uses the material wording and every other kind uses the account wording.
    const Labels &l = material ? kMaterial : kAccount;
    ChartSheet sheet;
    sheet.title = material ? QStringLiteral("Material time sheet") : QStringLiteral("Account time sheet");
    // Five info columns; the key column and the last (tag) column are given width 0. The first
    // four stay frozen when scrolling.
    sheet.columns = {infoColumn(QStringLiteral("PKey"), 0), infoColumn(QString::fromLatin1(l.nameHeader), 2000),
                     infoColumn(QString::fromLatin1(l.amountHeader), 1000),
                     infoColumn(QString::fromLatin1(l.actionHeader), 1300), infoColumn(QString(), 0)};
    sheet.frozenColumns = 4;

    // Three rows per item: incoming, outgoing, balance.
    QHash<qint64, int> firstRow;
    sheet.rows.reserve(items.size() * 3);
    for (const BalanceItem &item : items) {
        const QString key = QString::number(item.key);
        const QString onHand = ChartSheet::numberText(item.onHand);
        firstRow.insert(item.key, int(sheet.rows.size()));
        sheet.rows.push_back({{key, item.name, onHand, QString::fromLatin1(l.in), key + QLatin1String(l.inTag)}, {}, false});
        // Each row's tag is its fifth info text, the key plus the row's suffix.
        sheet.rows.back().tag = sheet.rows.back().info[4];
        sheet.rows.push_back({{key, item.name, onHand, QString::fromLatin1(l.out), key + QLatin1String(l.outTag)}, {}, false});
        sheet.rows.back().tag = sheet.rows.back().info[4];
        sheet.rows.push_back({{key, item.name, onHand, QString::fromLatin1(l.total), key + QStringLiteral("total")}, {}, true});
        sheet.rows.back().tag = sheet.rows.back().info[4];
    }
    // A sheet with no items still gets one blank row.
    if (sheet.rows.empty())
        sheet.rows.push_back({QStringList{QString(), QString(), QString(), QString(), QString()}, {}, false});

    const int width = dayColumnWidth(textWidth, QStringLiteral("88.8"));
    appendDayColumns(sheet, period, 2, QString::fromLatin1(l.suffix), width, today, locale);

    for (const BalanceMove &m : moves) {
        const auto it = firstRow.constFind(m.key);
        const int column = sheet.dayColumn(m.date.date());
        // Moves for unknown items, or dated outside the day columns, are skipped.
        if (it == firstRow.constEnd() || column < 0)
            continue;
        const int in = *it, out = *it + 1;
        // part 0 writes the day's column and part 1 the column after it, so each day holds an
        // estimate column and then an actual column.
        const double values[2] = {m.estimate, m.actual};
        for (int part = 0; part < 2; ++part) {
            const double v = values[part];
            // Zero parts add nothing.
            if (v == 0)
                continue;
            if (material) {
                // For materials, task key 0 means receiving and a positive key means use. A
                // negative task key is ignored. For accounts the value's sign alone picks the
                // credit or debit row.
                if (m.taskKey == 0)
                    sheet.addValue(in, column + part, v, ChartColor::Blue);
                else if (m.taskKey > 0)
                    sheet.addValue(out, column + part, -v, ChartColor::Black); // stored negative
            } else if (v > 0) {
                sheet.addValue(in, column + part, v, ChartColor::Blue);
            } else {
                sheet.addValue(out, column + part, -v, ChartColor::Black);
            }
        }
    }

    // Running balance: from today's actual column (or the first day's) on.
    int startColumn = -1;
    // The balance starts at today's actual column when today is in the period, and at the first
    // day's actual column when the period lies ahead. A past period gets no balances.
    if (period.contains(today))
        startColumn = sheet.dayColumn(today) + 1;
    else if (today < period.start)
        startColumn = sheet.firstDayColumn + 1;
    // The day columns are fitted before the balance widths are applied, so the widening below is
    // kept.
    fitDayColumns(sheet, textWidth);
    if (startColumn > 0) {
        // Changes come from the values in the rows; collect them per item.
        std::vector<std::vector<std::pair<int, double>>> changes(items.size());
        sheet.forEachValue([&](int row, int column, const ChartValue &v) {
            // Rows are found by position, which relies on three rows per item in item order. The
            // placeholder row is excluded by the size check.
            const int item = row / 3;
            const int line = row % 3;
            // Only estimate columns after the start column count. Incoming values add and outgoing
            // values subtract.
            if (line == 2 || column <= startColumn || sheet.columns[column].kind != ChartColumn::Kind::Estimate
                || std::size_t(item) >= items.size())
                return;
            changes[std::size_t(item)].push_back({column, line == 0 ? v.value : -v.value});
        });
        QHash<QString, int> measured;
        int widest = 0;
        const auto fit = [&](double v) {
            // Without a width function nothing is measured and widest stays 0. The cache avoids
            // measuring the same text twice; the trailing 'w' adds margin to each measurement.
            if (!textWidth)
                return;
            const QString text = ChartSheet::numberText(v) + QLatin1Char('w');
            auto it = measured.find(text);
            if (it == measured.end())
                it = measured.insert(text, textWidth(text));
            widest = std::max(widest, it.value());
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto &list = changes[i];
            // Sorting by column makes the running balance follow the days in order.
            std::sort(list.begin(), list.end());
            ChartBalance b;
            b.startColumn = startColumn;
            b.start = items[i].onHand;
            fit(b.start);
            double balance = b.start;
            for (const auto &[column, delta] : list) {
                balance += delta;
                // Several changes in one column collapse into a single entry. For example, on hand
                // 10 with +5 and −3 in column 9 gives changeColumns [9] and balances [12].
                if (!b.changeColumns.empty() && b.changeColumns.back() == column) {
                    b.balances.back() = balance;
                } else {
                    b.changeColumns.push_back(column);
                    b.balances.push_back(balance);
                }
                fit(balance);
            }
            // Item i's balance row is 3i+2.
            sheet.setBalance(int(i) * 3 + 2, std::move(b));
        }
        // Every estimate column from the start shows a balance: one width fits all.
        sheet.columns[startColumn].width = std::max(sheet.columns[startColumn].width, widest);
        for (int c = startColumn + 1; c < sheet.columnCount(); c += 2)
            sheet.columns[c].width = std::max(sheet.columns[c].width, widest);
    }
    return sheet;
}

} // namespace tess
