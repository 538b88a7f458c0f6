#pragma once

#include <QMetaType>
#include <QStringView>
#include <QVariant>

namespace tess {

// Type codes of columns (FieldType in Recordset.h) from what the engines
// report.
namespace ColumnTypes {

// From a declared column type (SQLite's declared types, Jet's names):
//   INTEGER, INT, LONG, COUNTER, AUTOINCREMENT, BIGINT        -> 3
//   SMALLINT, BYTE, TINYINT, SHORT, INT2                      -> 2
//   REAL, SINGLE, FLOAT4                                      -> 4
//   DOUBLE, FLOAT, FLOAT8, CURRENCY, MONEY, NUMERIC, DECIMAL  -> 5
//   DATETIME, DATE, TIMESTAMP, TIME                           -> 7
//   BIT, BOOLEAN, BOOL, YESNO, LOGICAL                        -> 11
//   TEXT, VARCHAR, CHAR, NVARCHAR, CITEXT, ...                -> 202
//   MEMO, LONGTEXT, CLOB, NOTE                                -> 203
// Other names follow SQLite's affinity rules (…INT… 3, …CHAR…/…TEXT… 202,
// …REAL…/…FLOA…/…DOUB… 5). -1 for an empty name (an expression).
int fromDeclaredType(QStringView declared);

// From a PostgreSQL type oid (QSqlField::typeID()), falling back on the
// value type the driver chose.
int fromPostgresType(int oid, int metaTypeId);

// From a value, for expressions without a declared type.
int fromValue(const QVariant &value);

// From a QMetaType id (ODBC and other drivers).
int fromMetaType(int metaTypeId);

} // namespace ColumnTypes

// Comparison and conversion of field values by type code.
namespace FieldValues {

// Orders two values of a field: nulls first, numbers numerically, dates by
// their wall-clock parts, booleans false < true, text without regard to case.
int compare(const QVariant &a, const QVariant &b, int type);

// Whether setting `b` over `a` is no change (nulls equal, same type-wise
// value, text compared exactly).
bool same(const QVariant &a, const QVariant &b);

// The text case-folded (for comparing without regard to case), with a fast
// path for ASCII text: no copy when there is nothing to fold.
QString foldCase(const QString &text);

// Converts `value` to the representation the field type keeps: int for 2
// and 3, double for 4 and 5, QDateTime for 7, bool for 11, QString for
// text. Null and empty text stay/become null for non-text fields. `ok` is
// false (and the value returned unchanged) when it cannot be converted.
QVariant coerce(const QVariant &value, int type, bool *ok = nullptr);

} // namespace FieldValues

} // namespace tess
