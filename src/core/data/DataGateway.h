#pragma once

#include "DataError.h"
#include "Recordset.h"
#include "RowStream.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace tess {

class RecordsetReader;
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
    // Kind 1's database password, read by the caller from the settings
    // (DataGateway::databasePasswordKey(), default
    // DataGateway::defaultDatabasePassword()). Only the connection text
    // carries it: SQLite files have no password.
    QString databasePassword;
    // SQLite kinds: create the file when it is missing (otherwise a missing
    // file is an error: a mistyped path never makes an empty database).
    bool createIfMissing = false;
    // PostgreSQL: further libpq settings as "keyword=value" pairs separated
    // by blanks, values quoted as libpq reads them ("sslmode=verify-full
    // sslrootcert='/etc/office ca.pem'").
    QString options;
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
    std::shared_ptr<WebBackend> webBackend() const;
    // Web mode: one of the server's other pages (WebBackend::page), as the
    // logged-on user; a failure in any other mode.
    DataStatus webPage(Recordset &rs, const QString &page, const QList<QPair<QString, QString>> &query, bool change);

    bool isBusy() const;

    // Web mode: open delegates to the WebBackend with the SQL text as given
    // (not translated: the server speaks its own engine's dialect; the
    // backend writes "%" as "%25"); on a failure the logged-in flag is
    // cleared (logOut), the busy flag released, the login window shown
    // (showLogin) and the request tried once more; a second failure shows
    // "Error connect" through the error hook and returns the failure with
    // `reported` set. Inside a unit of work neither is shown: the failure
    // comes back unreported. Save delegates to the backend, which posts the
    // pending rows only and, on success, takes the server's keys and
    // accepts the changes; the recordset's filter is left alone (with
    // nothing pending after the save, a pending-rows filter would hide the
    // row whose new key the insert protocol reads). Inside a unit of work
    // saves are collected and posted together at commit (see Transaction).

    // Opens `sql` into `rs` (closed first). Returns at once with a failure
    // (DataErrorCode::Busy) when busy; asks for a login through the login
    // hook when nobody is logged in (the busy flag is released while the
    // login window is up, so it may use the gateway itself); inside a unit
    // of work it asks nobody and fails with DataErrorCode::NotLoggedIn.
    // Stored query forms in `sql` (TOP n, date literals, IIf...) go through the dialect. Every row is read at once with a
    // forward-only query; fields report their type codes from the declared
    // column types (through views as well) and, where the result comes from
    // one table, its base table, column, key and counter.
    // `binds` fill the ? marks of `sql` in order (values, never SQL): a
    // text opened again and again with other values is prepared once (in
    // web mode they are written into the text as literals).
    DataStatus openRecordset(Recordset &rs, const QString &sql, const QVector<QVariant> &binds = {});
    // One value: the first column of the first row of `sql` (null when it
    // gives no row), with `binds` as for openRecordset. For lookups that
    // want a key, a count or whether a row exists: nothing is described
    // and no recordset is made. The value comes as the engine gives it
    // (numbers, text; a date on SQLite as its stored text).
    DataStatus singleValue(const QString &sql, const QVector<QVariant> &binds, QVariant *value);
    // The same for every column of the first row (empty when it gives no
    // row): several lookups asked in one statement.
    DataStatus firstRow(const QString &sql, const QVector<QVariant> &binds, QVector<QVariant> *values);
    // Runs one INSERT, UPDATE or DELETE with `binds` on the local database
    // (web mode: NotUpdatable, the server takes changes only as saves).
    // The statement stays prepared: many rows of one shape are written by
    // calling this in a loop inside one unit of work. Inside a unit a failure
    // makes the whole unit roll back; outside, it is one statement on its
    // own. `rowsAffected` (optional) gets the number of rows it touched.
    DataStatus execute(const QString &sql, const QVector<QVariant> &binds, int *rowsAffected = nullptr);
    // The same read row by row without keeping the rows (exports of long
    // lists): `row` gets each row as openRecordset would have loaded it
    // (StreamRow), and may stop the read by returning false. Locally the
    // rows come straight from a forward-only query; in web mode the
    // server's recordset is opened whole and handed over row by row. The
    // gateway stays busy until the last row: `row` must not read through it.
    DataStatus readRows(const QString &sql, const RowCallback &row, RowValues values = RowValues::Converted);
    // Writes every pending row of `rs` in one transaction. On success the
    // rows become unchanged and inserted rows carry their new counters. On
    // failure nothing is written and the rows stay pending. An update whose
    // row (key + original values of the changed columns) is gone or changed
    // fails with DataErrorCode::UpdateConflict. The row's table is the base
    // table of its key field (FieldInfo::isKey); only columns of that table
    // are written, and inserts leave null columns to the database defaults.
    // Deletes find their row the same way (key + original values of the
    // columns changed before the delete).
    // Inside a unit of work (Transaction) the save joins the unit: locally
    // it is written at once (a failed save is undone alone, under a
    // savepoint) and kept or undone with the unit; in web mode it is only
    // collected (success, rows still pending: see savesDeferred()).
    DataStatus saveRecordset(Recordset &rs);
    // The same on a local connection for a writer that stamps rows itself
    // (who changed a row and when): see RecordsetWriter::setStampFields.
    DataStatus saveRecordset(Recordset &rs, const QVector<int> &stampFields);

    // A unit of work is open on this gateway. While it is, the gateway
    // asks the user nothing (no login, no error box: SQLite holds its write
    // lock, other workstations wait), and callers should not either: they
    // report failures after the unit has ended.
    bool inTransaction() const;
    // Saves are collected, not sent (a unit of work in web mode): new rows
    // learn their keys only when the collection is sent.
    bool savesDeferred() const;
    // Sends the saves collected so far in one request (web mode, inside a
    // unit), so that new rows learn their keys; those saves are then
    // stored for good, whatever becomes of the unit. Succeeds at once when
    // nothing is collected.
    DataStatus sendDeferredSaves();

    // Disconnected deep copy; `filter` (if not empty) is applied to the
    // source first and cleared afterwards.
    static Recordset copyRecordset(Recordset &rs, const QString &filter);

    // The cached local connection (opened on demand), for work that needs
    // the database itself (backup, schema). Invalid when none can be opened.
    QSqlDatabase database(DataStatus *status = nullptr);
    // The same, first proved alive with one round trip on PostgreSQL (one
    // the server dropped is replaced by a fresh one): for a caller's own
    // statements after what may have been a long pause (a login).
    QSqlDatabase liveDatabase(DataStatus *status = nullptr);
    // Closes the cached connection (before a restore replaces the file).
    void closeConnections();
    // Forgets the column-type and key table (after the schema changed; on
    // SQLite this also happens by itself when PRAGMA schema_version moves).
    void clearSchemaCache();
    const SqlDialect &dialect() const;

    // Hooks the user interface sets. showLogin and showError are never
    // called while a unit of work is open (see inTransaction()).
    std::function<bool()> isLoggedIn;        // default: true
    std::function<bool()> showLogin;         // modal login; returns success
    std::function<void(bool busy)> setBusyCursor;
    std::function<void()> logOut;            // clears the logged-in flag (failed web request)
    std::function<void(const QString &text)> showError; // a failure the user must see (critical message)
    // Why showLogin is being asked (a lost session, nobody logged in);
    // empty outside showLogin.
    QString loginReason() const;
    // How long after a reported unreachable server or a declined login
    // further web reads fail at once without asking again.
    int quietAfterFailureMs = 3000;
    // Something was written: after a save outside a unit of work, or when a
    // unit commits. Called once per save, so listeners must be cheap (the
    // program hands it to DataChangeNotice).
    std::function<void()> changed;
    // A connection was opened: at first use, and again after its server
    // went away and came back. Whatever a connection must carry for the
    // session (who writes, for the change log) is set here.
    std::function<void(QSqlDatabase &db)> connectionOpened;
    // How many writes this gateway has made; a window that remembers the
    // count it last read at knows whether it shows old data.
    quint64 changeCount() const;

    // Optional knowledge of the schema (the program wires Schema::columnType
    // and Schema::canonicalColumnName): the type code of a column of a table
    // or view (-1 when unknown), used for result columns the engine reports
    // without a declared type (computed view columns on SQLite) when the
    // SELECT reads one table or view; and the documented spelling of a
    // column name (PostgreSQL reports "tskname" for TskName).
    std::function<int(const QString &relation, const QString &column)> schemaColumnType;
    std::function<QString(const QString &relation, const QString &column)> schemaColumnName;

    // The one way to save a record and its related rows all or nothing
    // (an editor's OK). Saves inside the scope join the unit; nested
    // scopes join the outer one (their commit() does nothing; ending one
    // without commit() makes the whole unit fail at the outer commit()).
    // Locally, what the unit's reads checked still holds when its saves
    // are written: SQLite takes the write lock at the start, PostgreSQL runs
    // the unit serializable. In web mode the saves are collected and posted
    // at commit() in one request, which the server applies in one
    // transaction; reads still go to the server and do not see them.
    //
    // A rollback (rollback(), the destructor without commit(), a failed
    // commit()) gives every recordset saved inside back its pending
    // changes: each save is undone on its recordset (latest first), so new
    // rows lose the keys they were given and are new again, changed rows
    // are changed with their originals, deleted rows deleted, and whatever
    // the user changed since stays. The user can correct and press OK
    // again, and that second save really writes. A recordset destroyed or
    // loaded again meanwhile is left alone. In web mode nothing was sent,
    // so the recordsets are still pending anyway (but see
    // sendDeferredSaves()).
    // How a unit takes a failed save. Undone (an editor's OK): the save is
    // undone alone and the unit goes on; a rollback gives the recordsets
    // back their changes. EndsUnit (a request applied all or nothing, whose
    // recordsets its caller drops when it fails): a save writes without a
    // savepoint of its own and keeps no copy of the rows, and a failed one
    // leaves the unit able only to roll back.
    enum class FailedSave { Undone, EndsUnit };

    class Transaction
    {
    public:
        explicit Transaction(DataGateway &gateway, FailedSave failedSave = FailedSave::Undone);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        // A failure when the unit could not begin.
        const DataStatus &status() const { return m_status; }
        // Keeps everything (web mode: sends the collected saves). On
        // failure the unit is rolled back as above.
        DataStatus commit();
        void rollback();
        // This scope joined an outer unit.
        bool joined() const { return m_joined; }

    private:
        DataGateway &m_gateway;
        DataStatus m_status;
        bool m_owner = false;
        bool m_joined = false;
        bool m_finished = false;
    };

    // The two hooks every gateway starts with (the program sets them once,
    // before creating gateways: Schema::columnType, Schema::canonicalColumnName).
    static void setDefaultSchemaHooks(std::function<int(const QString &, const QString &)> columnType,
                                      std::function<QString(const QString &, const QString &)> columnName);

private:
    // Shows the login with its reason; true when someone is logged in after.
    bool askForLogin(const QString &reason);
    // A web request's failure: an unreachable server is told once in plain
    // words (while no unit is open); the status comes back reported.
    DataStatus reportWebFailure(DataStatus st);
    void beQuiet(const DataStatus &st);
    void sessionEnded();
    DataStatus openWeb(Recordset &rs, const QString &sql);
    DataStatus openLocal(Recordset &rs, const QString &sql, const QVector<QVariant> &binds);
    // The busy flag, login and busy cursor around one read.
    DataStatus guardedRead(const std::function<DataStatus()> &read);
    // One read of `sql` (translated) against the local database, in a
    // savepoint inside a PostgreSQL unit.
    // A PostgreSQL connection that died (server restarted, connection
    // terminated) is dropped and the read or save tried once more on a
    // fresh one, unless something of it had gone out already (rows
    // delivered, a transaction begun, a unit of work open); otherwise the
    // failure says in plain words that the server does not answer.
    DataStatus readLocal(const QString &sql,
                         const std::function<DataStatus(RecordsetReader &reader, const QString &text)> &read,
                         const bool *delivered = nullptr);
    DataStatus readLocalOnce(const QString &sql,
                             const std::function<DataStatus(RecordsetReader &reader, const QString &text)> &read);
    DataStatus saveWeb(Recordset &rs);
    DataStatus saveLocal(Recordset &rs);
    DataStatus saveLocalOnce(Recordset &rs, bool *sent);
    // After a failure: true when the PostgreSQL connection is gone; it is
    // closed (inside a unit of work the unit can only roll back instead).
    bool connectionLost();
    // The retry failed too: the server could not be reached again.
    bool stillUnreachable(const DataStatus &st);
    static DataStatus serverGone(const DataStatus &st);
    void endUnit(bool restore);
    void noteWritten();

    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace tess
