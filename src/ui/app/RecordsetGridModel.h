#pragma once

#include "core/data/Recordset.h"

#include <QAbstractTableModel>

namespace tess {

// A read-only snapshot of a recordset for a grid: field names as headings,
// values formatted by their field's type only when a cell is painted, so a
// grid of 100k rows fills at once. Numbers of up to double size show a null
// as "0"; dates show in the short date format, or "dd-MMM-yyyy hh:mm" when
// the time is asked for; a value that is no valid date stays blank.
class RecordsetGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RecordsetGridModel(Recordset snapshot, bool withTime, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    QString text(int row, int column) const;
    const Recordset &recordset() const { return m_rs; }
    // Grid columns of numbers and dates are narrower (1200 twips, else 1700).
    bool isNarrowColumn(int column) const;

private:
    Recordset m_rs;
    bool m_withTime;
    QString m_shortDate;
};

} // namespace tess
