/*
 * Hashes and checks user passwords with libsodium's argon2id string format, initialising the
 * library once on first use. hash() turns the password's UTF-8 bytes into a self-describing text.
 * verify() and needsRehash() copy a stored text into a zero-filled buffer of
 * crypto_pwhash_STRBYTES, so libsodium gets a NUL-terminated string. Texts too long to fit are
 * rejected. The UTF-8 copy of a password is wiped after use.
 */
#include "PasswordHash.h"

#include <QByteArray>

#include <cstring>

#include <sodium.h>

namespace tess {

namespace {
bool sodiumReady()
{
    // The function-local static runs sodium_init once, and a failure is remembered, so every later
    // call gets the same answer.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString PasswordHash::hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes the plaintext bytes before the QByteArray frees them, whether or not hashing
    // succeeded.
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    if (rc != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    if (!sodiumReady() || !isHash(stored))
        return false;
    const QByteArray h = stored.toLatin1();
    // A text of STRBYTES characters or more leaves no room for the terminating zero in buf. hash()
    // never makes one, so it never verifies.
    if (h.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buf[crypto_pwhash_STRBYTES] = {};
    memcpy(buf, h.constData(), static_cast<size_t>(h.size()));
    QByteArray utf8 = password.toUtf8();
    const int rc = crypto_pwhash_str_verify(buf, utf8.constData(), static_cast<unsigned long long>(utf8.size()));
    sodium_memzero(utf8.data(), static_cast<size_t>(utf8.size()));
    return rc == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool PasswordHash::needsRehash(const QString &stored)
{
    // A plain text or unreadable value counts as needing a rehash, so the caller replaces it after
    // a successful login.
    if (!sodiumReady() || !isHash(stored))
        return true;
    const QByteArray h = stored.toLatin1();
    if (h.size() >= crypto_pwhash_STRBYTES)
        return true;
    char buf[crypto_pwhash_STRBYTES] = {};
    memcpy(buf, h.constData(), static_cast<size_t>(h.size()));
    return crypto_pwhash_str_needs_rehash(buf, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

} // namespace tess
