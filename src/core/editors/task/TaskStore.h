#pragma once

#include "TaskRecord.h"

#include "core/data/DataError.h"
#include "core/editors/StoredRow.h"
#include "core/editors/schedule/ParentProjectDates.h"

#include <QDate>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

class DataGateway;
class PendingWorkRows;

// What the editor's boxes hold as typed, checked before they become a
// TaskRecord.
struct TaskFormTexts {
    QString name;
    QString startTime;
    QString finishTime;
    QString duration;
    QString percent;
    QStringList lags; // the lag of every link
};

// Why the boxes cannot be stored, and which box to show the user.
struct TaskRefusal {
    enum class Field { None, Name, StartTime, FinishTime, Duration, Percent, Lag };
    QString message; // empty: nothing refused
    Field field = Field::None;
    int index = -1; // Field::Lag: the link, in TaskFormTexts::lags
    bool refused() const { return !message.isEmpty(); }
};

// What hangs on the task and is stored in the same unit of work.
struct TaskChildren {
    // The "Predecessors" grid as texts (TaskLinkRows columns), written back by key.
    QVector<QStringList> linkRows;
    // The work and material rows the editor collected (none: nullptr).
    const PendingWorkRows *work = nullptr;
    // Further pages stored with the task's key after the rest (the money
    // tabs), in order; the first failure ends the unit.
    QVector<std::function<DataStatus(DataGateway &, qint64 task)>> pages;
};

// The task row of one editor: read, started new, checked and saved with
// everything that hangs on it. The store keeps the row as it was read, so
// a save that meets a row changed meanwhile by someone else fails with the
// gateway's conflict instead of overwriting it.
class TaskStore
{
public:
    // What a new task is given by whoever opens the editor.
    struct Presets {
        qint64 project = 0;
        int category = 0;
        int type = 0;
    };

    // A new task: today 08:00 to tomorrow 08:00, in days, Saturday and
    // Sunday off, 8 labour hours, Status 1, the presets.
    static TaskRecord newTask(const QDate &today, const Presets &presets);

    // Reads the task `key`; a key of 0 or one no row has starts a new task
    // (newTask). `out` receives what the editor shows.
    DataStatus load(DataGateway &gateway, qint64 key, const Presets &presets, const QDate &today, TaskRecord *out);
    bool isNew() const { return m_row.isNew(); }
    // The key of the row read or saved last (0 while new).
    qint64 key() const { return m_row.key(); }

    // The first box the user must correct ("You should enter Task Name", a
    // time that is no time of day, a duration that is no whole number of
    // days from 0 on, a percent
    // outside 0..100, a lag that is no lag); nothing refused when none.
    static TaskRefusal formRefusal(const TaskFormTexts &texts);
    // "You should enter Task Name" for a blank name; empty otherwise.
    static QString nameRefusal(const QString &name);
    // Why `record` cannot be stored as it is (a blank name, a percent
    // outside 0..100, a finish before the start); empty when it can. The
    // stored Duration is always the days from start to finish.
    static QString refusal(const TaskRecord &record);
    // Why a task cannot finish at `finish` when it starts at `start`:
    // "Finish date must not be before Start date"; empty when in order.
    static QString dateOrderRefusal(const QDateTime &start, const QDateTime &finish);
    // Why `pred` cannot become a predecessor of `task`: the link would close
    // a circle through the stored links; empty when it can.
    static QString linkRefusal(DataGateway &gateway, qint64 task, qint64 pred, DataStatus *status);

    // The parent projects' date questions for saving `record` with the
    // links of `linkRows`: its own project and those of the tasks linked
    // after it, which move with it. Asked before save().
    static DataStatus dateQuestions(DataGateway &gateway, const TaskRecord &record,
                                    const QVector<QStringList> &linkRows, QVector<ProjectDateQuestion> *out);

    // The task row alone in its own unit of work (a tab needs the key of a
    // new task before OK). Refusals as in save().
    DataStatus saveEarly(DataGateway &gateway, TaskRecord *record, int userKey);

    // One unit of work: the task row (UserRecord = `userKey`, TimeRecord =
    // now), the tasks linked after it moved with it, its links, the work
    // rows, the further pages, the costs read back from what is stored, and
    // the parent dates the user accepted. A refusal (see refusal()), a link
    // that closes a circle ("You cannot create circular link") or a failing
    // step stores nothing and comes back as a failure; the store then still
    // holds the user's edits for another try. On success `record` gets its
    // key and costs; `projectsChanged` tells whether a project's dates were
    // written.
    DataStatus save(DataGateway &gateway, TaskRecord *record, const TaskChildren &children, int userKey,
                    const QVector<ProjectDateQuestion> &accepted = {}, bool *projectsChanged = nullptr);

    // The planned and actual cost of the task's work, material and money
    // (view TaskInfo); 0 and 0 for key 0.
    static DataStatus costs(DataGateway &gateway, qint64 task, double *estimate, double *actual);

    // Why the list's Delete may not remove the task (work, material or
    // money booked on it); empty when it may.
    static QString deleteRefusal(DataGateway &gateway, qint64 task, DataStatus *status);

    static QString blankNameMessage();
    static QString circularLinkMessage();
    static QString percentMessage();

private:
    void writeFields(const TaskRecord &record, const QDateTime &start, const QDateTime &finish);
    DataStatus storeCosts(DataGateway &gateway, qint64 task);
    DataStatus storeAll(DataGateway &gateway, const TaskRecord &record, const TaskChildren &children, int userKey,
                        const QVector<ProjectDateQuestion> &accepted, qint64 *key, bool *projectsChanged);

    StoredRow m_row{QStringLiteral("task"), QStringLiteral("task")};
};

} // namespace tess
