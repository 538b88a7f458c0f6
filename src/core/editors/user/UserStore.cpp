/*
 * Loads one users row into a UserRecord, checks it against the users table, and saves it with its
 * password and rights. load records three facts that later calls rely on: whether the server
 * hashes passwords (the row arrived without UPassword), whether a password is already stored, and
 * the stored Status. refusal and save both read these facts, so load must run first. save runs
 * refusal inside its own transaction, writes the fields onto m_row and, after commit, updates
 * those facts from what it wrote.
 */
#include "UserStore.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/document/LinkNames.h"

namespace tess {

namespace {

const QString Table = QStringLiteral("users");
const QString PasswordField = QStringLiteral("UPassword");

// The web database never sends the password column. The row goes back
// with one, empty unless a password was typed, which the server hashes.
void addPasswordColumn(Recordset &rs)
{
    FieldInfo f;
    f.name = f.baseColumn = PasswordField;
    f.baseTable = Table;
    f.type = FieldType::Text;
    rs.appendLoadedField(f);
}

} // namespace

DataStatus UserStore::load(DataGateway &gateway, qint64 key, const Presets &presets, UserRecord *out)
{
    const DataStatus st = m_row.open(gateway, key, [this](Recordset &rs) {
        // The mode is decided by the opened recordset itself: a row without the password column
        // means the server hashes.
        m_hashedByServer = !rs.hasField(PasswordField);
        if (m_hashedByServer)
            addPasswordColumn(rs);
    });
    if (!st)
        return st;
    UserRecord r;
    if (m_row.isNew()) {
        r.category = presets.category;
        r.type = presets.type;
        // An ordinary user with no rights: an administrator is made on purpose.
        r.status = 1;
        m_hasStoredPassword = false;
        m_storedStatus = -1;
        *out = r;
        return st;
    }
    r.key = wholeOrZero(m_row.value(QStringLiteral("PKey")));
    r.name = nullToEmpty(m_row.value(QStringLiteral("UserName")));
    r.person = wholeOrZero(m_row.value(QStringLiteral("PersonKey")));
    const QVariant status = m_row.value(QStringLiteral("Status"));
    r.status = wholeOrZero(status);
    r.category = wholeOrZero(m_row.value(QStringLiteral("Categories")));
    r.type = wholeOrZero(m_row.value(QStringLiteral("cType")));
    for (const QString &field : UserRecord::rightsFields())
        r.rights.insert(field, wholeOrZero(m_row.value(field)) == 1);
    // Over the web the stored password is never sent, so a saved user is taken to have one.
    // Otherwise, a non-empty stored value counts.
    m_hasStoredPassword = m_hashedByServer || !nullToEmpty(m_row.value(PasswordField)).isEmpty();
    // A null Status is kept as -1 rather than 0, so the last-administrator check never takes an
    // unset status for an Admin.
    m_storedStatus = status.isNull() ? -1 : r.status;
    *out = r;
    return st;
}

QString UserStore::personName(DataGateway &gateway, qint64 person, bool useFullname, DataStatus *status)
{
    return useFullname ? LinkNames::person(gateway, person, status) : LinkNames::personPlain(gateway, person, status);
}

// When a query fails, status carries the failure and the returned Refusal is empty, so callers
// check status before reading the answer. The duplicate-name query leaves out the row's own key,
// so a user may keep its own name.
UserStore::Refusal UserStore::refusal(DataGateway &gateway, const UserRecord &record, DataStatus *status) const
{
    using Field = Refusal::Field;
    *status = DataStatus::success();
    if (record.name.trimmed().isEmpty())
        return {QStringLiteral("You should enter User Name"), Field::UserName};
    const qint64 own = key();
    Recordset same;
    *status = gateway.openRecordset(same, QStringLiteral("select pkey from users where UserName='") + sqlText(record.name)
                                              + QStringLiteral("' and PKey<>") + QString::number(own));
    if (!*status)
        return {};
    if (same.recordCount() > 0)
        return {QStringLiteral("This User Name in use.Change it"), Field::UserName};
    if (record.password.trimmed().isEmpty() && !m_hasStoredPassword)
        return {QStringLiteral("You should enter password"), Field::Password};
    if (record.person <= 0)
        return {QStringLiteral("You should select person name"), Field::Person};
    // A negative status counts as User, the same default that save writes. For example, a stored
    // Status of 0 and a record.status of -1 give wanted = 1, so other admins are counted and the
    // change is refused if there are none.
    const int wanted = record.status < 0 ? 1 : record.status;
    if (m_storedStatus == 0 && wanted == 1) {
        // Somebody must be left to manage the users.
        Recordset admins;
        *status = gateway.openRecordset(admins, QStringLiteral("select pkey from users where Status=0 and PKey<>")
                                                    + QString::number(own));
        if (!*status)
            return {};
        if (admins.recordCount() == 0)
            return {QStringLiteral("The last administrator cannot be made a user"), Field::Status};
    }
    return {};
}

DataStatus UserStore::save(DataGateway &gateway, UserRecord *record, int userKey)
{
    // The insert and its stamp settle are kept together or not at all; a
    // refused save leaves the edits pending for another try.
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    if (!st)
        return st;
    const Refusal refused = refusal(gateway, *record, &st);
    if (!st)
        return st;
    if (!refused.isEmpty())
        return DataStatus::failure(0, refused.message);
    const int status = record->status < 0 ? 1 : record->status;
    QString storedPassword; // a hash, or over the web the typed text the server hashes
    if (!record->password.trimmed().isEmpty()) {
        // Over the web the typed text goes as it is, for the server to hash. Otherwise
        // PasswordHash makes the stored value, and an empty result stops the save before any field
        // is set.
        storedPassword = m_hashedByServer ? record->password : PasswordHash::hash(record->password);
        if (storedPassword.isEmpty())
            return DataStatus::failure(0, QStringLiteral("The password could not be stored"));
    }
    // Setting a value may throw DataError. The exception becomes a failure before the row is
    // saved, and the transaction is left uncommitted.
    try {
        m_row.setValue(QStringLiteral("UserName"), record->name);
        if (!storedPassword.isEmpty())
            m_row.setValue(PasswordField, storedPassword);
        m_row.setValue(QStringLiteral("PersonKey"), record->person);
        m_row.setValue(QStringLiteral("cType"), record->type);
        m_row.setValue(QStringLiteral("Categories"), record->category);
        m_row.setValue(QStringLiteral("Status"), status);
        // Rights are written only for a User, so an Admin's rights columns keep what the row held.
        if (status == 1)
            for (const QString &field : UserRecord::rightsFields())
                m_row.setValue(field, record->rights.value(field) ? 1 : 0);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    int key = 0;
    st = m_row.save(gateway, userKey, &key);
    if (st)
        st = unit.commit();
    if (!st)
        return st;
    // Joined to the caller's unit, the row is sent when that one commits.
    if (!unit.joined())
        forgetTypedPassword();
    record->key = key;
    record->status = status;
    record->password.clear();
    m_storedStatus = status;
    // Once a password has been typed and saved, later saves no longer ask for one.
    m_hasStoredPassword = m_hasStoredPassword || !storedPassword.isEmpty();
    return st;
}

// Clears the password in both the current and the original values of every row. It does nothing
// when passwords are hashed locally.
void UserStore::forgetTypedPassword()
{
    if (!m_hashedByServer)
        return;
    Recordset &rs = m_row.recordset();
    const int c = rs.fieldIndex(PasswordField);
    for (Recordset::Row &r : rs.rows()) {
        r.values[c] = QVariant();
        if (!r.original.isEmpty())
            r.original[c] = QVariant();
    }
}

} // namespace tess
