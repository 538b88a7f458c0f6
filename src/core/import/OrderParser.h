#pragma once

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

namespace tess {

// One row of a sender's mapping: the sender's key and where its value goes.
struct OrderMapping {
    QString sourceKey;
    QString caption;
    int code = 0;
};

// A person's names as an order gives them.
struct OrderPerson {
    QString first;
    QString middle;
    QString last;
};

// What the mapped values of one order say.
struct OrderData {
    std::optional<QString> documentName;
    std::optional<QString> subject;
    std::optional<QDateTime> dateCreate;
    QString fromCompany;
    QString toCompany;
    QString title;
    OrderPerson from;
    OrderPerson to;
    QString email;
    QString address1, address2, address3, city, state, country, zip, phone1, phone2;
    QString productName;
    QString productId;
    double quantity = 0;
    double price = 0;
    double total = 0;
    double estQuantity = 0;
};

using OrderPairs = QVector<QPair<QString, QString>>;

namespace OrderParser {

// Of the order delimiter and its alternative (empty: the same), the longer
// one when the text holds it after its fourth character, else the other.
QString chooseDelimiter(const QString &text, const QString &delimiter, const QString &alternative);

// Key/value pairs, one per line that holds the delimiter, in order. In the
// multi-line mode (`emetrix`), lines without the delimiter continue the
// value of the last key that came without one, joined with " ~ ".
OrderPairs parseLines(const QString &text, const QString &delimiter, bool emetrix);

// Applies the mapping rows in their order to every pair whose key equals
// the row's source key; later values overwrite earlier ones. Names get an
// upper-case first letter, and a missing unit price comes from total /
// quantity.
OrderData apply(const OrderPairs &pairs, const QVector<OrderMapping> &mapping);

} // namespace OrderParser

} // namespace tess
