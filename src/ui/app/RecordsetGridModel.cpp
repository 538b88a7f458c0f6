/*
 * A table model over a copy of a recordset that formats each cell only when it is asked for, based
 * on the field's type. The row and column counts are zero while the recordset is closed. data
 * passes the display role to text(), which turns nulls, numbers and dates into strings. headerData
 * gives field names across the top and row numbers counted from 1 down the side.
 */
#include "RecordsetGridModel.h"

#include <QDateTime>
#include <QLocale>

namespace tess {

// The locale's short date format is read once here, not again for every painted cell.
RecordsetGridModel::RecordsetGridModel(Recordset snapshot, bool withTime, QObject *parent)
    : QAbstractTableModel(parent), m_rs(std::move(snapshot)), m_withTime(withTime),
      m_shortDate(QLocale().dateFormat(QLocale::ShortFormat))
{
}

int RecordsetGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent index gets no rows, which keeps the model a flat table.
    return parent.isValid() || !m_rs.isOpen() ? 0 : m_rs.recordCount();
}

int RecordsetGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rs.isOpen() ? 0 : m_rs.fieldCount();
}

bool RecordsetGridModel::isNarrowColumn(int column) const
{
    const int type = m_rs.field(column).type;
    return FieldType::isNumeric(type) || type == FieldType::Date;
}

QString RecordsetGridModel::text(int row, int column) const
{
    const QVariant &v = m_rs.valueAt(row, column);
    const int type = m_rs.field(column).type;
    if (FieldType::isNumeric(type))
        return v.isNull() ? QStringLiteral("0") : v.toString();
    if (v.isNull())
        return {};
    if (type == FieldType::Date) {
        // A date may arrive as a date-time or as a plain date. A plain date is taken at the start
        // of its day so both cases format alike, and a value that converts to neither shows blank.
        QDateTime dt = v.toDateTime();
        if (!dt.isValid()) {
            const QDate d = v.toDate();
            if (!d.isValid())
                return {};
            dt = d.startOfDay();
        }
        // With the time shown, the C locale keeps the month abbreviations of the fixed pattern
        // independent of the user's locale. Without it, the user's locale and its short format
        // apply.
        return m_withTime ? QLocale::c().toString(dt, QStringLiteral("dd-MMM-yyyy hh:mm"))
                          : QLocale().toString(dt.date(), m_shortDate);
    }
    return v.toString();
}

QVariant RecordsetGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return text(index.row(), index.column());
}

QVariant RecordsetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_rs.fieldCount() ? QVariant(m_rs.field(section).name) : QVariant();
    // Rows are numbered from 1, so section 0 shows 1.
    return section + 1;
}

} // namespace tess
