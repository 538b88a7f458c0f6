#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

class DataGateway;

// The one row of a main table (person, company, MonAccount, Material) that
// an editor's store reads and writes. The row is kept as it was read, so a
// save that meets a row changed meanwhile fails with the gateway's
// conflict; a rolled back unit gives the row its pending changes back.
class PartyRow
{
public:
    // The text columns of a record type and the members that hold them.
    template <class Record>
    using TextColumns = QVector<QPair<QString, QString Record::*>>;
    // Rows written for the record's key inside its unit of work.
    using RowWriter = std::function<DataStatus(DataGateway &gateway, qint64 key)>;

    // `table` as the insert protocol names it ("person", "monaccount").
    explicit PartyRow(QString table) : m_table(std::move(table)) {}

    // Reads row `key`; 0 or a key no row has adds a new row instead.
    DataStatus open(DataGateway &gateway, qint64 key);
    bool isOpen() const;
    bool isNew() const;
    // The key of the row read or saved last (0 while new).
    qint64 key() const;

    QString text(const QString &field) const;
    qint64 whole(const QString &field) const;
    double number(const QString &field) const;
    QVariant value(const QString &field) const;

    template <class Record>
    void readTexts(const TextColumns<Record> &columns, Record *out) const
    {
        for (const auto &[column, member] : columns)
            out->*member = text(column);
    }
    template <class Record>
    static QVector<QPair<QString, QVariant>> texts(const TextColumns<Record> &columns, const Record &record)
    {
        QVector<QPair<QString, QVariant>> values;
        for (const auto &[column, member] : columns)
            values.append({column, record.*member});
        return values;
    }

    // Sets the fields (a value the column cannot take is the failure).
    DataStatus assign(const QVector<QPair<QString, QVariant>> &values);
    // The insert protocol for the row (inside the caller's unit of work);
    // `key` receives its key.
    DataStatus save(DataGateway &gateway, int userKey, int *key);
    // Saves what was assigned after save() (a figure computed from rows
    // written in the same unit).
    DataStatus saveAgain(DataGateway &gateway);
    // One unit of work: the row when `writeRow` (always when it is new),
    // then `rows` with its key; all or nothing. `key` receives the key.
    DataStatus saveInUnit(DataGateway &gateway, int userKey, bool writeRow, const RowWriter &rows, int *key);

private:
    QString m_table;
    Recordset m_rs;
};

} // namespace tess
