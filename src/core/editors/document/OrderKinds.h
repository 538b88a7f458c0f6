#pragma once

#include <QString>
#include <QVector>

namespace tess {

// The parties of a document that its material and money order can go to
// or come from: keys and the names the editor shows for them.
struct DocumentParties {
    qint64 companyFrom = 0;
    qint64 personFrom = 0;
    qint64 companyTo = 0;
    qint64 personTo = 0;
    qint64 task = 0;
    QString companyFromName;
    QString personFromName;
    QString companyToName;
    QString personToName;
    QString taskName;
};

// One entry of a kind list: the kind stored in TypeMatOp / TypeMonOp and
// the text the list shows.
struct OrderKind {
    int kind = 0;
    QString text;
    bool operator==(const OrderKind &o) const = default;
};

// What the rows of an order get from its kind: the party fields written
// on every row, and the sign between the quantities (or amounts) shown and
// stored: outgoing quantities are stored negative and shown positive.
struct OrderParty {
    qint64 company = 0;
    qint64 task = 0;
    qint64 person = 0;
    int sign = 1;
    bool operator==(const OrderParty &o) const = default;
};

// The kinds of material and money operation of a document. An entry is
// offered only when its party is set; the party fields and signs follow
// the kind:
//   material 1 "From " sender  -> Company = sender company, as entered
//            2 "To " recipient -> Company = recipient company, negated
//            3 "Use in " task  -> TaskKey = the task, negated
//   money    1 / 2 "From " / "To " company -> Company, TaskKey = the task
//            3 / 4 "From " / "To " person  -> Person, TaskKey = the task
namespace OrderKinds {

QVector<OrderKind> materialKinds(const DocumentParties &parties);
QVector<OrderKind> moneyKinds(const DocumentParties &parties);

// The kind to select: `stored` when the list offers it, else the first
// entry; 0 when the list is empty.
int chooseKind(const QVector<OrderKind> &kinds, int stored);

// The party fields of a kind; a kind the document cannot have (0, or one
// whose party is not set) gives all zero with sign 1.
OrderParty materialParty(int kind, const DocumentParties &parties);
OrderParty moneyParty(int kind, const DocumentParties &parties);

} // namespace OrderKinds

} // namespace tess
