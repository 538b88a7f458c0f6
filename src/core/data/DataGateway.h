#pragma once

#include "DataError.h"
#include "Recordset.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace tess {

class SqlDialect;
class WebBackend;

// What BuildConnectionString was given; kinds "0", "1", "5" name a SQLite
// file, "2" a PostgreSQL server ("host" or "host:port"), "3" and "4" an
// ODBC data source.
struct ConnectionSettings {
    QString kind;
    QString database;
    QString user;
    QString password;
    QString server;
    // Kind 1's Jet database password, read by the caller from the settings
    // (DataGateway::databasePasswordKey(), default
    // DataGateway::defaultDatabasePassword()). Only the connection text
    // carries it: SQLite files have no password.
    QString databasePassword;
    // SQLite kinds: create the file when it is missing (otherwise a missing
    // file is an error, as with Jet).
    bool createIfMissing = false;
};

// The one road between the program and its database: reads are SELECT
// texts opened as client-side recordsets, changes are made on a recordset
// and written back as one batch (one transaction, all or nothing).
class DataGateway
{
public:
    DataGateway();
    ~DataGateway();

    // The documented connection text for kinds "0".."5", "" otherwise. The
    // kind-1 database password is an argument (from the settings), never
    // built in; the documented value is only the setting's default.
    static QString buildConnectionString(const QString &kind, const QString &database, const QString &user,
                                         const QString &password, const QString &server,
                                         const QString &databasePassword = QString());

    // The setting that holds kind 1's database password: section
    // "VavezavEain", key "DatabasePassword"; its default is the 8-character
    // password that databases of this kind have always been created with.
    static QString databasePasswordSection();
    static QString databasePasswordKey();
    static QString defaultDatabasePassword();

    // Sets the connection used by later opens and saves; closes any cached
    // connection. An empty kind or database means "no database set".
    // Kinds "0", "1", "5" open the SQLite file DATABASE; "2" PostgreSQL
    // (SERVER is "host" or "host:port", DATABASE the database name, USER and
    // PASSWORD); "3" and "4" the ODBC data source SERVER (DATABASE, when
    // given, as its DATABASE attribute; "4" with USER and PASSWORD).
    void setConnection(const ConnectionSettings &settings);
    const ConnectionSettings &connection() const;
    QString connectionString() const;
    QString connectionKind() const;
    bool hasConnection() const;

    // Web mode (the web backend comes with the web database).
    bool webMode() const;
    void setWebMode(bool on);
    QString webBase() const;
    void setWebBase(const QString &base);
    void setWebBackend(std::shared_ptr<WebBackend> backend);

    bool isBusy() const;

    // Web mode: open delegates to the WebBackend with the SQL text as given
    // (not translated: the server speaks its own engine's dialect; the
    // backend writes "%" as "%25"); on a failure the logged-in flag is
    // cleared (logOut), the busy flag released, the login window shown
    // (showLogin) and the request tried once more; a second failure shows
    // "Error connect" through the Prompter and returns the failure with
    // `reported` set. Save delegates to the backend, which posts the pending
    // rows only and, on success, takes the server's keys and accepts the
    // changes; the recordset's filter is left alone (with nothing pending
    // after the save, a pending-rows filter would hide the row whose new key
    // the insert protocol reads).

    // Opens `sql` into `rs` (closed first). Returns at once with a failure
    // (DataErrorCode::Busy) when busy; asks for a login through the login
    // hook when nobody is logged in (the busy flag is released while the
    // login window is up, so it may use the gateway itself). Jet forms in
    // `sql` go through the dialect. Every row is read at once with a
    // forward-only query; fields report their type codes from the declared
    // column types (through views as well) and, where the result comes from
    // one table, its base table, column, key and counter.
    DataStatus openRecordset(Recordset &rs, const QString &sql);
    // Writes every pending row of `rs` in one transaction. On success the
    // rows become unchanged and inserted rows carry their new counters. On
    // failure nothing is written and the rows stay pending. An update whose
    // row (key + original values of the changed columns) is gone or changed
    // fails with DataErrorCode::UpdateConflict. The row's table is the base
    // table of its key field (FieldInfo::isKey); only columns of that table
    // are written, and inserts leave null columns to the database defaults.
    // Deletes find their row the same way (key + original values of the
    // columns changed before the delete).
    DataStatus saveRecordset(Recordset &rs);
    // Disconnected deep copy; `filter` (if not empty) is applied to the
    // source first and cleared afterwards.
    static Recordset copyRecordset(Recordset &rs, const QString &filter);

    // The cached local connection (opened on demand), for work that needs
    // the database itself (backup, schema). Invalid when none can be opened.
    QSqlDatabase database(DataStatus *status = nullptr);
    // Closes the cached connection (before a restore replaces the file).
    void closeConnections();
    // Forgets the column-type and key table (after the schema changed; on
    // SQLite this also happens by itself when PRAGMA schema_version moves).
    void clearSchemaCache();
    const SqlDialect &dialect() const;

    // Hooks the user interface sets.
    std::function<bool()> isLoggedIn;        // default: true
    std::function<bool()> showLogin;         // modal login; returns success
    std::function<void(bool busy)> setBusyCursor;
    std::function<void()> logOut;            // clears the logged-in flag (failed web request)
    std::function<void(const QString &text)> showError; // a failure the user must see (critical message)

    // Optional knowledge of the schema (the program wires Schema::columnType
    // and Schema::canonicalColumnName): the type code of a column of a table
    // or view (-1 when unknown), used for result columns the engine reports
    // without a declared type (computed view columns on SQLite) when the
    // SELECT reads one table or view; and the documented spelling of a
    // column name (PostgreSQL reports "tskname" for TskName).
    std::function<int(const QString &relation, const QString &column)> schemaColumnType;
    std::function<QString(const QString &relation, const QString &column)> schemaColumnName;
    // The two hooks every gateway starts with (the program sets them once,
    // before creating gateways: Schema::columnType, Schema::canonicalColumnName).
    // Several reads and saves as one unit of work, in local mode: what the
    // reads checked still holds when the saves are written, because SQLite
    // takes the write lock at the start and PostgreSQL runs the unit
    // serializable. Saves inside the unit join it; without commit() the
    // destructor rolls everything back (recordsets saved inside then hold
    // rows marked saved that were not kept: reopen them). In web mode there
    // is no such unit and the scope does nothing.
    class Transaction
    {
    public:
        explicit Transaction(DataGateway &gateway);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        // A failure when the unit could not begin.
        const DataStatus &status() const { return m_status; }
        DataStatus commit();

    private:
        DataGateway &m_gateway;
        DataStatus m_status;
        bool m_owner = false;
    };

    static void setDefaultSchemaHooks(std::function<int(const QString &, const QString &)> columnType,
                                      std::function<QString(const QString &, const QString &)> columnName);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace tess
