#include "EventExport.h"

#include "ExportProgress.h"

#include "app/Prompter.h"
#include "export/ExportFile.h"
#include "export/RecordExport.h"
#include "export/RecordFiles.h"

namespace tess::EventExport {

bool write(DataGateway &gateway, const CurrentUser &user, const QString &path, QString *error)
{
    QVector<qint64> keys;
    const DataStatus st = RecordExport::eventKeysOf(gateway, user.userKey, user.personKey, &keys);
    if (!st) {
        *error = st.text();
        return false;
    }
    return ExportFile::write(
        path, [&](QIODevice &out, QString *why) { return RecordFiles::writeEvents(gateway, &keys, out, why); }, error);
}

void run(DataGateway &gateway, const CurrentUser &user)
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("Export");
    d.filter = QStringLiteral("iCalendar files (*.ics)");
    d.defaultSuffix = QStringLiteral("ics");
    d.fileName = QStringLiteral("Calendar.ics");
    const QString path = Prompter::instance().saveFile(d);
    if (path.isEmpty())
        return;
    QString error;
    if (!write(gateway, user, path, &error))
        reportExportFailure(QStringLiteral("The calendar"), path, error);
}

} // namespace tess::EventExport
