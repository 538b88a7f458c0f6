#pragma once

#include "ImportedMessage.h"

#include <QByteArray>
#include <optional>

namespace tess::MessageParser {

// Reads one RFC 822 message (MIME parts, encoded headers and bodies).
// Headers come from the header block only. Nothing when the bytes hold no
// message header at all; `error` then says why.
std::optional<ImportedMessage> parse(const QByteArray &raw, QString *error = nullptr);

} // namespace tess::MessageParser
