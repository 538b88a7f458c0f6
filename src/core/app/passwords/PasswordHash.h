#pragma once

#include <QString>

namespace tess {

// Stored user passwords (users.UPassword) are argon2id hashes made by
// libsodium's crypto_pwhash_str (OPSLIMIT_INTERACTIVE, MEMLIMIT_INTERACTIVE):
// a self-describing text "$argon2id$v=19$m=...,t=...,p=...$salt$hash" of at
// most crypto_pwhash_STRBYTES - 1 (127) characters. The password is hashed
// as its UTF-8 bytes.
class PasswordHash
{
public:
    // The hash of `password`, or an empty string when hashing failed (out of
    // memory, libsodium not usable).
    static QString hash(const QString &password);

    // True when `stored` is a hash made by hash() of exactly `password`.
    // An empty or malformed `stored` never verifies.
    static bool verify(const QString &password, const QString &stored);

    // True when `stored` looks like a hash of ours (starts "$argon2id$")
    // rather than a plain text.
    static bool isHash(const QString &stored);

    // True when the stored hash was made with weaker parameters than the
    // current ones (the caller may re-hash after a successful login).
    static bool needsRehash(const QString &stored);
};

} // namespace tess
