#pragma once

#include "ReportDestination.h"

#include "core/reports/ListReport.h"
#include "core/reports/RecordSheet.h"
#include "core/reports/ReportLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

class PrinterControl;
class Recordset;

// The report of an editor's grid: grid columns 1..24 with a caption and a
// width that is not hidden print in order, column k showing field k of
// `recordset`; `totals` lists slots to total ("2,3"), `twoTotals` is empty
// or "slot;text;slot;text" (printed as "Total cost:"), `subtitle` a second
// heading line. Shown modally in a print preview by default. Failures are
// reported in a message box; returns false then.
bool PrintGridReport(const QStringList &captions, const QVector<int> &widthsTwips, const QString &title,
                     const Recordset &recordset, const QString &totals, const QString &twoTotals,
                     const QString &subtitle, const ReportDestination &destination = ReportDestination());

// An editor's record sheet: its first page's caption/value pairs under
// `title`, in two columns, values wrapped to the width left for them.
// Failures are reported in a message box; returns false then (and when
// the user cancels the print dialog).
bool PrintRecordSheet(const QString &title, const QVector<SheetPair> &pairs,
                      const ReportDestination &destination = ReportDestination());

// The sheet of an editor's page: the pairs collectSheetPairs() finds on
// `page` (the editor's first page), printed under `title`.
bool PrintPageSheet(const QString &title, QWidget *page,
                    const ReportDestination &destination = ReportDestination());

// A list window's print: its chosen columns (see listReportColumns) over
// its current recordset, each cell as the list grid shows it, in a preview
// without waiting. The list keeps
// `control` and calls ReSetOrientation on it when it closes.
bool PrintListReport(const QVector<ReportColumn> &columns, const QString &title, const Recordset &recordset,
                     PrinterControl &control, const ReportDestination &destination);

// The list window's "Print List" for a ListKind: the kind's title, the
// columns chosen for printing in its list options (section kind + "List",
// falling back to `columnSet`, the columns it shows) with the widths of the
// grid columns showing them, over its current recordset, in a preview that
// does not wait. The User list prints nothing (returns false, no message).
bool PrintListWindow(const QString &listKind, const Recordset &recordset,
                     const std::function<ListColumnEntry(int index)> &columnTable, const QVector<int> &columnSet,
                     const std::function<int(const QString &field)> &gridWidthOfField, PrinterControl &control,
                     const ReportDestination &destination);

} // namespace tess
