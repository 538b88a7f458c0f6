#pragma once

#include "OrderKinds.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

// The fields of one row of table Document as the editor shows and stores
// them (nulls read as 0 or empty; a date that is not set is invalid).
struct DocumentRecord {
    qint64 key = 0; // 0: not saved yet
    QString name;   // DocumentName
    QString subject;
    qint64 companyFrom = 0;
    qint64 personFrom = 0;
    qint64 companyTo = 0;
    qint64 personTo = 0;
    qint64 project = 0; // ProjectKey
    qint64 task = 0;    // TaskKey
    qint64 parent = 0;  // ParentD
    QDate created;      // DateCreate
    QDate received;     // DateRec
    QDate replied;      // DateRepl
    int category = 0;   // Categories
    int type = 0;       // cType
    int status = 0;
    int replyStatus = 0; // Replied
    int priority = 0;
    QString emailFrom;
    QString emailTo;
    QString emailReplyTo;
    QString notes;
    QString history;      // Attachments
    int materialKind = 0; // TypeMatOp
    int moneyKind = 0;    // TypeMonOp

    // "<name> - Document".
    QString caption() const { return name + QStringLiteral(" - Document"); }
};

// The pages of a document as its grids show them (DocumentRows' columns),
// and which of them the user changed: an unchanged page is not written.
struct DocumentPages {
    QVector<QStringList> files;
    QVector<QStringList> assigned;
    QVector<QStringList> material;
    QVector<QStringList> money;
    bool filesChanged = false;
    bool assignedChanged = false;
    bool materialChanged = false;
    bool moneyChanged = false;
};

} // namespace tess
