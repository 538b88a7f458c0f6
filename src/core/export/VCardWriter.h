#pragma once

#include "core/import/VCardContact.h"

#include <QByteArray>
#include <QVector>

namespace tess {

// Writes contacts as vCard 4.0: text escaped as the format requires, lines
// folded at 75 octets (never inside a UTF-8 character), CRLF line ends.
class VCardWriter
{
public:
    static QByteArray write(const QVector<VCardContact> &contacts);
    static QByteArray card(const VCardContact &contact);
    // Appends the card to `out` (exports of many cards reuse one buffer).
    static void appendCard(QByteArray &out, const VCardContact &contact);
    static QString escape(const QString &text);
    static QByteArray fold(const QByteArray &line);
};

} // namespace tess
