/*
 * Serves report rows from a private clone of the recordset; a closed source gives an empty
 * recordset instead, so both counts read 0 and every field type reads 0.
 */
#include "RecordsetReportData.h"

namespace tess {

RecordsetReportData::RecordsetReportData(const Recordset &recordset)
    : m_rows(recordset.isOpen() ? recordset.clone() : Recordset())
{
}

int RecordsetReportData::rowCount() const
{
    return m_rows.isOpen() ? m_rows.recordCount() : 0;
}

int RecordsetReportData::fieldCount() const
{
    return m_rows.isOpen() ? m_rows.fieldCount() : 0;
}

QVariant RecordsetReportData::value(int row, int field) const
{
    return m_rows.valueAt(row, field);
}

int RecordsetReportData::fieldType(int field) const
{
    // Indexes outside 0 to fieldCount()-1, including every index while the copy is closed, give
    // type 0 rather than reaching the recordset.
    return field >= 0 && field < fieldCount() ? m_rows.field(field).type : 0;
}

} // namespace tess
