/*
 * Asks for an .ics file name through the prompter's save dialog, proposing Calendar.ics, and
 * writes the current user's events there through RecordFiles, reporting any failure other than a
 * cancel.
 */
#include "EventExport.h"

#include "ExportProgress.h"

#include "core/app/Prompter.h"
#include "core/export/RecordFiles.h"

namespace tess::EventExport {

void run(DataGateway &gateway, const CurrentUser &user)
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("Export");
    d.filter = QStringLiteral("iCalendar files (*.ics)");
    d.defaultSuffix = QStringLiteral("ics");
    d.fileName = QStringLiteral("Calendar.ics");
    const QString path = Prompter::instance().saveFile(d);
    // An empty path means the dialog was dismissed, so nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    if (!RecordFiles::writeUserEvents(gateway, user.userKey, user.personKey, path, &error))
        reportExportFailure(QStringLiteral("The calendar"), path, error);
}

} // namespace tess::EventExport
