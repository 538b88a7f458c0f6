#pragma once

#include <QString>

#include <stdexcept>

namespace tess {

// An error of the data layer: a number and a description, as the callers
// report them ("Error " + number + ": " + description).
struct DataStatus {
    bool ok = true;
    int number = 0;
    QString description;
    // Set when the gateway has already shown the failure to the user
    // ("Error connect" after the second failed web request), so the caller
    // does not report it again.
    bool reported = false;

    static DataStatus success() { return {}; }
    static DataStatus failure(int number, QString description) { return {false, number, std::move(description)}; }
    explicit operator bool() const { return ok; }
    // As the user is told: "Error <number>: <description>", or the
    // description alone when there is no number or the number is only our
    // own mark for a connection that failed (it tells the user nothing).
    QString text() const;
    // Whether the next write would fail the same way, whatever it holds:
    // the server is gone, the disk is full, the database cannot be written.
    // A long run (an import) stops at such a failure instead of meeting it
    // again for every row.
    bool failsEveryRow() const;
};

// Thrown for programming errors the caller cannot recover from in place: a
// field name that does not exist, an operation on a closed recordset, a
// value read without a current row.
class DataError : public std::runtime_error
{
public:
    DataError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int number() const { return m_number; }
    const QString &description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Error numbers of our own (database drivers' numbers pass through as given).
namespace DataErrorCode {
constexpr int NoSuchField = 3265;      // "Item cannot be found in the collection..."
constexpr int ClosedRecordset = 3704;  // "Operation is not allowed when the object is closed."
constexpr int NoCurrentRecord = 3021;  // "Either BOF or EOF is True, or the current record has been deleted."
constexpr int BadCriteria = 3001;      // malformed sort, filter or find text
constexpr int UpdateConflict = -2147217864; // "Row cannot be located for updating..."
constexpr int ConnectionFailed = -2147467259;
constexpr int Busy = 3709;
constexpr int StampNotFound = 50001;   // a stamp query found no row or more than one
constexpr int NotLoggedIn = 401;       // the web database has no session for this workstation
constexpr int AlreadyOpen = 3705;      // "Operation is not allowed when the object is open."
constexpr int TypeMismatch = 3421;     // "Application uses a value of the wrong type for the current operation."
constexpr int NotUpdatable = 3251;     // no base table / key to write a row back to
constexpr int CommandFailed = -2147217900; // a statement failed without a numeric native code
constexpr int ServerGone = 50002;      // the database server dropped the connection or does not answer
} // namespace DataErrorCode

// A row to write back no longer holds what was read: another user changed
// or deleted it meanwhile.
inline DataStatus updateConflict()
{
    return DataStatus::failure(DataErrorCode::UpdateConflict,
                               QStringLiteral("Row cannot be located for updating. Some values may have been "
                                              "changed since it was last read."));
}

inline QString DataStatus::text() const
{
    if (number == 0 || number == DataErrorCode::ConnectionFailed || number == DataErrorCode::ServerGone)
        return description;
    return QStringLiteral("Error %1: %2").arg(number).arg(description);
}

inline bool DataStatus::failsEveryRow() const
{
    if (ok)
        return false;
    switch (number) {
    case DataErrorCode::ServerGone:
    case DataErrorCode::ConnectionFailed:
    case DataErrorCode::NotLoggedIn:
    // SQLite: read-only, I/O error, corrupt, disk full, cannot open, not a database
    case 8: case 10: case 11: case 13: case 14: case 26:
    // PostgreSQL's SQLSTATE as a number: disk full, out of memory, too many
    // connections, read-only transaction, connection failures
    case 53100: case 53200: case 53300: case 25006: case 8000: case 8003: case 8006:
        return true;
    default:
        // SQLite's extended I/O and read-only codes keep the primary code in
        // their low byte.
        return number > 255 && number < 65536 && ((number & 0xff) == 10 || (number & 0xff) == 13);
    }
}

} // namespace tess
