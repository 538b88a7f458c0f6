#pragma once

#include "ProjectRecord.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"
#include "core/editors/schedule/ParentProjectDates.h"

#include <QDate>
#include <QVector>

namespace tess {

class DataGateway;

// The project row of one editor: read, started new, checked and saved.
// The store keeps the row as it was read, so a save that meets a row
// changed meanwhile by someone else fails with the gateway's conflict
// instead of overwriting it.
class ProjectStore
{
public:
    // What a new project is given by whoever opens the editor.
    struct Presets {
        qint64 parent = 0;
        qint64 client = 0;
        int category = 0;
        int type = 0;
    };

    // A new project: today to today + 5 days, Status 1, the presets.
    static ProjectRecord newProject(const QDate &today, const Presets &presets);

    // Reads the project `key`; a key of 0 or one no row has starts a new
    // project (newProject). `out` receives what the editor shows.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, const QDate &today, ProjectRecord *out);
    bool isNew() const;
    // The key of the row read or saved last (0 while new).
    qint64 key() const;

    // PrFullName: "<parent's full name>:<name>", the name alone without a parent.
    static QString fullName(const QString &parentFullName, const QString &name);
    // What the parent box shows for `parent`: its PrFullName, or its
    // ProjectName when that is empty; empty for 0 or a missing project.
    static DataStatus parentName(DataGateway &gateway, qint64 parent, QString *out);

    // Why `candidate` cannot become the parent of `project` (itself, or a
    // project below it); empty when it can (0 always can).
    static QString parentRefusal(DataGateway &gateway, qint64 project, qint64 candidate, DataStatus *status);
    // Why `record` cannot be stored as it is ("You should enter Project
    // Name", a percent outside 0..100, a refused parent); empty when it can.
    QString refusal(DataGateway &gateway, const ProjectRecord &record, DataStatus *status) const;

    // The parent projects' date questions for `record` (its dates in
    // order), from the Parent that the save will store: asked before save().
    static DataStatus dateQuestions(DataGateway &gateway, const ProjectRecord &record,
                                    QVector<ProjectDateQuestion> *out);

    // One unit of work: the project row (start and end stored in order,
    // PrFullName from the parent as stored now, UserRecord = `userKey`,
    // TimeRecord = now), the PrFullName of every project below it, and the
    // parent dates the user accepted. A refusal (see refusal()) stores
    // nothing and comes back as a failure with its message; so does a
    // conflict, with the gateway's message, and the store then still holds
    // the user's edits for another try. On success `record` gets its key,
    // PrFullName and ordered dates; `parentsChanged` tells whether a parent
    // project's dates were written.
    DataStatus save(DataGateway &gateway, ProjectRecord *record, int userKey,
                    const QVector<ProjectDateQuestion> &accepted = {}, bool *parentsChanged = nullptr);

    // The message of a blank name.
    static QString blankNameMessage();

private:
    void writeFields(const ProjectRecord &record, const QString &full);

    Recordset m_rs;
};

} // namespace tess
