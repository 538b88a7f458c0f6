#pragma once

#include <QString>
#include <QVariantMap>

namespace tess {

// One row of table users as the login needs it.
struct UserAccount {
    int key = 0;
    QString name;
    QString storedPassword;  // an argon2id hash, a legacy plain text, or empty
    QVariant status;         // as stored; null or non-numeric counts as a plain user
    int personKey = 0;
    QVariantMap fields;      // every column by its name (rights included)

    int statusValue() const;
    QVariant field(const QString &name) const; // without regard to case
};

} // namespace tess
