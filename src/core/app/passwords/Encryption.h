#pragma once

#include <QString>

namespace tess {

// The reversible substitution that older versions used for passwords kept
// in the settings file. It hides a text from a casual glance and nothing
// more, so new passwords go to the system keyring; this stays to read old
// values once and for any caller that still needs the format.
//
// Works on the UTF-8 bytes of the text. Both keys give offsets between 100
// and 744, so that offset + byte always writes as exactly three digits and
// every text survives a round trip.
class Encryption
{
public:
    static QString scramble(const QString &text, const QString &key);
    static QString unscramble(const QString &text, const QString &key);

    // The key every caller of the settings file passes.
    static QString fixedKey();
    // Used when a caller passes an empty key.
    static QString defaultKey();

    // The only thing a key contributes.
    static int keyOffset(const QString &key);
};

} // namespace tess
