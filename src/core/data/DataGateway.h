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
    // built in.
    static QString buildConnectionString(const QString &kind, const QString &database, const QString &user,
                                         const QString &password, const QString &server,
                                         const QString &databasePassword = QString());

    // Sets the connection used by later opens and saves; closes any cached
    // connection. An empty kind or database means "no database set".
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

    // Opens `sql` into `rs` (closed first). Returns at once with a failure
    // when busy; asks for a login through the login hook when nobody is
    // logged in. Jet forms in `sql` go through the dialect.
    DataStatus openRecordset(Recordset &rs, const QString &sql);
    // Writes every pending row of `rs` in one transaction. On success the
    // rows become unchanged and inserted rows carry their new counters. On
    // failure nothing is written and the rows stay pending. An update whose
    // row (key + original values of the changed columns) is gone or changed
    // fails with DataErrorCode::UpdateConflict.
    DataStatus saveRecordset(Recordset &rs);
    // Disconnected deep copy; `filter` (if not empty) is applied to the
    // source first and cleared afterwards.
    static Recordset copyRecordset(Recordset &rs, const QString &filter);

    // The cached local connection (opened on demand), for work that needs
    // the database itself (backup, schema). Invalid when none can be opened.
    QSqlDatabase database(DataStatus *status = nullptr);
    // Closes the cached connection (before a restore replaces the file).
    void closeConnections();
    const SqlDialect &dialect() const;

    // Hooks the user interface sets.
    std::function<bool()> isLoggedIn;        // default: true
    std::function<bool()> showLogin;         // modal login; returns success
    std::function<void(bool busy)> setBusyCursor;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace tess
