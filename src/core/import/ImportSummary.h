#pragma once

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

    void skip(const QString &item, const QString &reason) { skipped.append({item, reason}); }
    int readCount() const { return imported + updated + alreadyThere; }
    QString text() const;
};

} // namespace tess
