#pragma once

#include "UserRecord.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"
#include "core/editors/StoredRow.h"

namespace tess {

class DataGateway;

// The users row of one editor: read, started new, checked and saved. The
// stored password stays where it is: a typed one is stored as a hash, or,
// over the web, where the server never sends the stored one, travels for
// the server to hash. The store keeps the row as it was read, so a save
// that meets a row changed meanwhile fails with the gateway's conflict.
class UserStore
{
public:
    struct Presets {
        int category = 0;
        int type = 0;
    };
    // Why a record cannot be stored, and the field the user corrects.
    struct Refusal {
        enum class Field { None, UserName, Password, Person, Status };
        QString message;
        Field field = Field::None;
        bool isEmpty() const { return message.isEmpty(); }
    };

    // Reads the user `key`; a key of 0 or one no row has starts a new user
    // with the presets.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, UserRecord *out);
    bool isNew() const { return m_row.isNew(); }
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }
    // Whether a password is stored (a saved user over the web always has one).
    bool hasStoredPassword() const { return m_hasStoredPassword; }

    // The person box's text: the Fullname when `useFullname` and not empty,
    // else first, middle and last name.
    static QString personName(DataGateway &gateway, qint64 person, bool useFullname, DataStatus *status);

    // In this order: a blank name, a name another user has, no password
    // (typed or stored), no person, the last administrator made a user.
    Refusal refusal(DataGateway &gateway, const UserRecord &record, DataStatus *status) const;

    // One unit of work: the users row (the password when one was typed,
    // the rights for a User), UserRecord = `userKey`. A refusal stores
    // nothing and comes back as a failure with its message. On success
    // `record` gets its key and a status, and loses the typed password.
    DataStatus save(DataGateway &gateway, UserRecord *record, int userKey);
    // Over the web the typed password travels in the row until the save is
    // sent; after that it is not kept in memory. save() does this itself
    // unless it ran inside the caller's unit of work, whose commit sends it.
    void forgetTypedPassword();

private:
    StoredRow m_row{QStringLiteral("users"), QStringLiteral("user")};
    bool m_hashedByServer = false;
    bool m_hasStoredPassword = false;
    int m_storedStatus = -1;
};

} // namespace tess
