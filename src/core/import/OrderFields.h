#pragma once

#include <QString>
#include <QVector>

namespace tess {

// The destinations a sender's order key can be mapped to, in the order the
// "Destination program field" list shows them.
struct OrderField {
    QString caption;
    int code = 0;
};

namespace OrderFields {
const QVector<OrderField> &all();
// The caption of a code; empty when the code is unknown.
QString captionOf(int code);
} // namespace OrderFields

} // namespace tess
