#pragma once

#include "core/data/Recordset.h"
#include "core/reports/ReportData.h"

namespace tess {

// A report's rows taken from a copy of a recordset, so a preview that
// stays open does not depend on the window that printed it.
class RecordsetReportData : public ReportData
{
public:
    explicit RecordsetReportData(const Recordset &recordset);

    int rowCount() const override;
    int fieldCount() const override;
    QVariant value(int row, int field) const override;
    int fieldType(int field) const;

private:
    Recordset m_rows;
};

} // namespace tess
