/*
 * Maps a save's DataStatus to what the user is shown: nothing on success or when the status is
 * marked as already reported, a fixed conflict message and reload question for UpdateConflict,
 * else the status text, with a reminder that the edits remain when the server is gone.
 */
#include "SaveOutcome.h"

namespace tess {

SaveOutcome SaveOutcome::of(const DataStatus &status)
{
    SaveOutcome o;
    if (status.ok)
        return o;
    if (status.reported) {
        o.kind = Kind::AlreadyReported;
        return o;
    }
    if (status.number == DataErrorCode::UpdateConflict) {
        o.kind = Kind::Conflict;
        o.message = QStringLiteral("Another user changed this record after you opened it, so your changes were "
                                   "not saved. Your changes are still on screen.");
        o.reloadQuestion = o.message
                           + QStringLiteral("\n\nReload the record to see the other user's changes? Your changes on "
                                            "screen are then lost; answer No to keep them and copy what you need first.");
        return o;
    }
    o.kind = Kind::Failed;
    o.message = status.text(); // the program's own refusals carry no number
    if (status.number == DataErrorCode::ServerGone)
        o.message += QStringLiteral("; your changes are still on screen.");
    return o;
}

} // namespace tess
