#pragma once

#include "StoredRow.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

namespace tess {

// The stored row of a record whose editor works on a plain record type
// (person, company, MonAccount, Material): typed reads, the record's text
// columns read and written by table, and the row saved together with the
// rows that hang on its key in one unit of work.
class PartyRow : public StoredRow
{
public:
    // The text columns of a record type and the members that hold them.
    template <class Record>
    using TextColumns = QVector<QPair<QString, QString Record::*>>;
    // Rows written for the record's key inside its unit of work.
    using RowWriter = std::function<DataStatus(DataGateway &gateway, qint64 key)>;

    // `table` as the insert protocol names it ("person", "monaccount").
    explicit PartyRow(QString table) : StoredRow(std::move(table), QStringLiteral("record")) {}

    // Reads row `key` into `out`: its key and text columns when the row
    // exists (`*found` true; the caller reads the rest), `fresh` when it
    // is new.
    template <class Record>
    DataStatus load(DataGateway &gateway, qint64 key, const TextColumns<Record> &columns, const Record &fresh,
                    Record *out, bool *found)
    {
        *found = false;
        const DataStatus st = open(gateway, key);
        if (!st)
            return st;
        if (isNew()) {
            *out = fresh;
            return st;
        }
        *found = true;
        Record r;
        r.key = this->key();
        for (const auto &[column, member] : columns)
            r.*member = text(column);
        *out = r;
        return st;
    }

    QString text(const QString &field) const;
    qint64 whole(const QString &field) const;
    double number(const QString &field) const;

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
    // Saves what was assigned after save() (a figure computed from rows
    // written in the same unit).
    DataStatus saveAgain(DataGateway &gateway);
    // One unit of work: the row when `writeRow` (always when it is new),
    // then `rows` with its key; all or nothing. `key` receives the key.
    DataStatus saveInUnit(DataGateway &gateway, int userKey, bool writeRow, const RowWriter &rows, int *key);
};

} // namespace tess
