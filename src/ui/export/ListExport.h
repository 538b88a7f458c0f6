#pragma once

#include "core/export/CsvWriter.h"

#include <QString>

namespace tess {

class ListWindow;

// "Export..." of a list window: the rows and columns the window shows now
// (its query with the active filter, in the grid's order, visible columns
// only, headings as captioned) to a CSV file; the persons list also to
// vCard, the task list to iCalendar, chosen by the file type.
namespace ListExport {

enum class Format { Csv, VCard, ICalendar };

// The table of what the grid shows.
ExportTable shownTable(const ListWindow &window);
// The format a file name asks for, among those the kind offers.
Format formatFor(const QString &kind, const QString &fileName);
// Asks for the file and writes it; reports a failure through the prompter.
void run(ListWindow &window);
// Writes without asking (tests, and run() after the file dialog). False
// with `error` on failure; nothing is left behind then.
bool write(ListWindow &window, const QString &path, QString *error);

} // namespace ListExport

// Installs the list window's Export hook.
void registerExportCommands();

} // namespace tess
