#pragma once

#include "core/data/DataError.h"

#include <QString>
#include <QVector>

namespace tess {

// What one import run did: the summary the user (or a script) reads at the
// end, with every item that was skipped and why.
struct ImportSummary {
    struct Skipped {
        QString item;
        QString reason;
    };
    int imported = 0;
    int updated = 0;
    int alreadyThere = 0; // recognised as imported before and left alone
    QVector<Skipped> skipped;
    bool stopped = false;
    // A failure that every further item would meet (the server gone, the
    // disk full) ends the run: what it said, and how many items were left.
    QString failure;
    int notDone = 0;

    void skip(const QString &item, const QString &reason) { skipped.append({item, reason}); }
    // Notes a failed item: skipped, or, when the failure would repeat for
    // every item, the end of the run with `remaining` items (this one
    // included) not done. True when the run must stop.
    bool fail(const QString &item, const DataStatus &status, int remaining);
    int readCount() const { return imported + updated + alreadyThere; }
    // The first line: the counts and, after a failure that ended the run,
    // what it was ("3,662 imported, 8,180 not: the disk is full.").
    QString headline() const;
    // Every skipped item and why, one a line (empty when none was).
    QString details() const;
    // Both, for a terminal.
    QString text() const;
};

} // namespace tess
