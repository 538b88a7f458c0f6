#pragma once

#include <QString>

namespace tess::MessageKey {

// The key of a message that has no Message-ID: its sender and date text
// with every character of code 45 or lower left out (blanks, controls and
// punctuation up to "-"), cut to 50 characters, so that the same message
// imported again finds the same document.
QString fromSenderAndDate(const QString &senderText, const QString &dateText);

} // namespace tess::MessageKey
