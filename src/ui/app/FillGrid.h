#pragma once

class QTableView;

namespace tess {

class Recordset;

// Shows a snapshot of the recordset's visible rows in the grid (the
// recordset itself stays with the caller): one column per field headed by
// its name, 1200 twips wide for numbers and dates, 1700 otherwise.
void fillGridFromRecordset(QTableView *grid, const Recordset &recordset, bool withTime);

} // namespace tess
