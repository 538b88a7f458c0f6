#pragma once

#include "core/records/RecordKind.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tess {

// What the document editor hands the mailing window: this document, the
// subject and body (the notes), the attached files that exist, and the
// recipient.
struct MailRequest {
    qint64 documentKey = 0;
    QString subject;
    QString body;
    QStringList attachments;
    qint64 personTo = 0;
    qint64 companyTo = 0;
};

// What the mailing window reports back: whether it sent, and the line it
// adds to the document's history.
struct MailResult {
    bool ok = false;
    QString history;
};

// Services the document editor uses from other parts of the program; the
// program wires them at start-up, tests replace them.
struct DocumentEditorHooks {
    // "Send email": shows the mailing window modally. Without it the
    // button is disabled.
    std::function<MailResult(const MailRequest &, QWidget *parent)> sendEmail;
    // The modal picker of a kind (default: PickerWindow::pick): the chosen
    // key, or `currentKey` when nothing was chosen.
    std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection)> pick;

    static DocumentEditorHooks &instance();
};

} // namespace tess
