/*
 * Keeps one project row in a Recordset between load and save, and writes it with the rows that
 * depend on it. load opens the row, or adds a new one when the key matches nothing, and fills a
 * ProjectRecord. refusal and dateQuestions check an edited record. save then works inside one
 * gateway transaction: it checks again, builds PrFullName from the parent, writes the fields
 * through InsertProtocol, renames every descendant and applies the accepted parent dates before
 * committing. m_rs is the shared state: key() and isNew() read it, and save needs a load before it
 * to position it.
 */
#include "ProjectStore.h"

#include "ProjectFamily.h"
#include "ProjectSpinners.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"

#include <QHash>

namespace tess {

namespace {

// Table name handed to InsertProtocol::saveRecord.
const QString Table = QStringLiteral("project");

// Every project below `project` gets the PrFullName its parent's now gives.
// The family is read after the project row was written, so the names come
// from the tree as it will be stored.
DataStatus renameDescendants(DataGateway &gateway, qint64 project, const QString &projectFullName)
{
    ProjectFamily family;
    DataStatus st = ProjectFamily::load(gateway, project, &family);
    // With fewer than two members there is nothing here to rename; a failed load returns its
    // status as is.
    if (!st || family.size() < 2)
        return st;
    const QVector<qint64> below = family.descendants();
    // Keys are read in chunks of 500 to keep each IN list bounded: 1,200 descendants give three
    // recordsets of 500, 500 and 200 rows.
    constexpr qsizetype Chunk = 500;
    std::vector<Recordset> parts;
    // Maps each key to the part and row holding it, so the write pass can position on it without
    // another query.
    QHash<qint64, QPair<size_t, int>> where; // key -> (part, row)
    QHash<qint64, QString> names;
    for (qsizetype from = 0; from < below.size(); from += Chunk) {
        Recordset rs;
        st = gateway.openRecordset(rs, QStringLiteral("select PKey,ProjectName,PrFullName from Project where PKey IN ")
                                           + ProjectFamily::inList(below.mid(from, Chunk)));
        if (!st)
            return st;
        for (int row = 0; row < rs.recordCount(); ++row) {
            const qint64 key = wholeOrZero(rs.valueAt(row, 0));
            where.insert(key, {parts.size(), row});
            names.insert(key, nullToEmpty(rs.valueAt(row, 1)));
        }
        parts.push_back(std::move(rs));
    }
    // Level by level: a parent's name is known before its children's.
    QHash<qint64, QString> full{{project, projectFullName}};
    for (qint64 key : below) {
        // descendants() comes level by level, so full already holds the parent's new name. For
        // example, parent "A:B" and name "C" give "A:B:C".
        const QString want = ProjectStore::fullName(full.value(family.parentOf(key)), names.value(key));
        // Recorded before the lookup, so the key's children still find a parent name even when its
        // own row was not read.
        full.insert(key, want);
        const auto at = where.constFind(key);
        if (at == where.constEnd())
            continue; // gone meanwhile
        Recordset &rs = parts[at->first];
        // Only rows whose stored name differs are edited, so unchanged parts have nothing pending
        // and are not saved.
        if (nullToEmpty(rs.valueAt(at->second, 2)) != want) {
            // The position is the zero-based row used by valueAt plus one.
            rs.setAbsolutePosition(at->second + 1);
            rs.setValue(QStringLiteral("PrFullName"), want);
        }
    }
    // Writes start only after every chunk was read and compared. The first failing save stops the
    // rest, and save() then returns without committing.
    for (Recordset &rs : parts) {
        if (rs.hasPendingChanges()) {
            st = gateway.saveRecordset(rs);
            if (!st)
                return st;
        }
    }
    return DataStatus::success();
}

} // namespace

// Negative preset keys become 0. The dates are midnight of day D and midnight of D + 5.
ProjectRecord ProjectStore::newProject(const QDate &today, const Presets &presets)
{
    ProjectRecord r;
    r.parent = qMax<qint64>(0, presets.parent);
    r.client = qMax<qint64>(0, presets.client);
    r.category = presets.category;
    r.type = presets.type;
    r.start = QDateTime(today, QTime(0, 0));
    r.finish = QDateTime(today.addDays(5), QTime(0, 0));
    r.status = 1;
    return r;
}

DataStatus ProjectStore::load(DataGateway &gateway, qint64 key, const Presets &presets, const QDate &today,
                              ProjectRecord *out)
{
    // Reset first, so a failed open leaves no earlier row current, and key() then reads 0.
    m_rs = Recordset();
    const DataStatus st =
        gateway.openRecordset(m_rs, QStringLiteral("select * from project where PKey=") + QString::number(qMax<qint64>(0, key)));
    if (!st)
        return st;
    // No row: addNew leaves a blank pending row current for save() to fill, while the editor gets
    // newProject's defaults.
    if (m_rs.recordCount() == 0) {
        m_rs.addNew();
        *out = newProject(today, presets);
        return st;
    }
    m_rs.moveFirst();
    ProjectRecord r;
    r.key = wholeOrZero(m_rs.value(QStringLiteral("PKey")));
    r.name = nullToEmpty(m_rs.value(QStringLiteral("ProjectName")));
    r.parent = wholeOrZero(m_rs.value(QStringLiteral("Parent")));
    r.fullName = nullToEmpty(m_rs.value(QStringLiteral("PrFullName")));
    r.start = dateOrToday(m_rs.value(QStringLiteral("StartDate")));
    r.finish = dateOrToday(m_rs.value(QStringLiteral("DeliveryDate")));
    r.budget = numberOrZero(m_rs.value(QStringLiteral("EstimateCost")));
    r.percent = wholeOrZero(m_rs.value(QStringLiteral("Percent")));
    r.client = wholeOrZero(m_rs.value(QStringLiteral("Client")));
    r.manager = wholeOrZero(m_rs.value(QStringLiteral("Manager")));
    r.category = wholeOrZero(m_rs.value(QStringLiteral("Categories")));
    r.type = wholeOrZero(m_rs.value(QStringLiteral("cType")));
    r.status = wholeOrZero(m_rs.value(QStringLiteral("Status")));
    r.priority = wholeOrZero(m_rs.value(QStringLiteral("Priority")));
    r.department = nullToEmpty(m_rs.value(QStringLiteral("Department")));
    r.comments = nullToEmpty(m_rs.value(QStringLiteral("Comments")));
    *out = r;
    return st;
}

bool ProjectStore::isNew() const
{
    // A key of 0 or less counts as new, including when m_rs is not open or has no current row.
    return key() <= 0;
}

qint64 ProjectStore::key() const
{
    // Covers every state where reading PKey has no row behind it: not loaded, empty, or no current
    // row.
    if (!m_rs.isOpen() || m_rs.recordCount() == 0 || m_rs.currentRowIndex() < 0)
        return 0;
    return wholeOrZero(m_rs.value(QStringLiteral("PKey")));
}

QString ProjectStore::fullName(const QString &parentFullName, const QString &name)
{
    // Parent "Build" and name "Roof" give "Build:Roof"; an empty parent full name gives "Roof".
    return parentFullName.isEmpty() ? name : parentFullName + QLatin1Char(':') + name;
}

DataStatus ProjectStore::parentName(DataGateway &gateway, qint64 parent, QString *out)
{
    out->clear();
    // A key of 0 or less means no parent: success with an empty name, and no query.
    if (parent <= 0)
        return DataStatus::success();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(
        rs, QStringLiteral("select ProjectName,PrFullName from Project where PKey=") + QString::number(parent));
    // A missing parent row is no error: the status is success and out stays empty.
    if (!st || rs.recordCount() == 0)
        return st;
    const QString full = nullToEmpty(rs.valueAt(0, 1));
    *out = full.isEmpty() ? nullToEmpty(rs.valueAt(0, 0)) : full;
    return st;
}

QString ProjectStore::parentRefusal(DataGateway &gateway, qint64 project, qint64 candidate, DataStatus *status)
{
    *status = DataStatus::success();
    // A new project (key 0) may take any parent, and no parent is always allowed, both without a
    // query.
    if (candidate <= 0 || project <= 0)
        return {};
    if (candidate == project)
        return QStringLiteral("A project cannot be its own parent project.");
    bool below = false;
    *status = ProjectFamily::isSelfOrDescendant(gateway, project, candidate, &below);
    if (*status && below)
        return QStringLiteral("This project lies below the project you are editing; it cannot be its parent project.");
    return {};
}

QString ProjectStore::blankNameMessage()
{
    return QStringLiteral("You should enter Project Name");
}

QString ProjectStore::refusal(DataGateway &gateway, const ProjectRecord &record, DataStatus *status) const
{
    *status = DataStatus::success();
    // The name and percent checks need no database, so they come first; only the parent check may
    // query.
    if (record.name.trimmed().isEmpty())
        return blankNameMessage();
    if (record.percent < 0 || record.percent > 100)
        return ProjectSpinners::percentMessage();
    // key(), not record.key, so the check uses the row the store holds.
    return parentRefusal(gateway, key(), record.parent, status);
}

DataStatus ProjectStore::dateQuestions(DataGateway &gateway, const ProjectRecord &record,
                                       QVector<ProjectDateQuestion> *out)
{
    out->clear();
    if (record.parent <= 0)
        return DataStatus::success();
    // The dates go in ordered, as writeFields stores them, so the questions match what save
    // writes.
    return ParentProjectDates::questions(gateway, record.parent, qMin(record.start, record.finish),
                                         qMax(record.start, record.finish), false, out);
}

void ProjectStore::writeFields(const ProjectRecord &record, const QString &full)
{
    m_rs.setValue(QStringLiteral("ProjectName"), record.name);
    m_rs.setValue(QStringLiteral("Parent"), qMax<qint64>(0, record.parent));
    m_rs.setValue(QStringLiteral("PrFullName"), full);
    // Dates entered backwards are stored swapped: start D + 3 and finish D store start D and end D
    // + 3.
    m_rs.setValue(QStringLiteral("StartDate"), qMin(record.start, record.finish));
    m_rs.setValue(QStringLiteral("DeliveryDate"), qMax(record.start, record.finish));
    m_rs.setValue(QStringLiteral("EstimateCost"), record.budget);
    m_rs.setValue(QStringLiteral("Percent"), record.percent);
    m_rs.setValue(QStringLiteral("Client"), record.client);
    m_rs.setValue(QStringLiteral("Manager"), record.manager);
    m_rs.setValue(QStringLiteral("cType"), record.type);
    m_rs.setValue(QStringLiteral("Categories"), record.category);
    m_rs.setValue(QStringLiteral("Status"), record.status);
    m_rs.setValue(QStringLiteral("Priority"), record.priority);
    m_rs.setValue(QStringLiteral("Department"), record.department);
    m_rs.setValue(QStringLiteral("Comments"), record.comments);
}

DataStatus ProjectStore::save(DataGateway &gateway, ProjectRecord *record, int userKey,
                              const QVector<ProjectDateQuestion> &accepted, bool *parentsChanged)
{
    // Cleared first so every early return reports no parent change.
    if (parentsChanged)
        *parentsChanged = false;
    // Needs load() to have left a current row, either the one read or the one added.
    if (!m_rs.isOpen() || m_rs.currentRowIndex() < 0)
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no project to save."));
    // Everything from here runs in one transaction; each failure below returns before commit.
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    if (!st)
        return st;
    // Checked inside the unit: what it read still holds when the row is written.
    const QString refused = refusal(gateway, *record, &st);
    if (!st)
        return st;
    // A refusal returns code 0 with its message and writes nothing.
    if (!refused.isEmpty())
        return DataStatus::failure(0, refused);
    QString parentFull;
    if (record->parent > 0)
        st = parentName(gateway, record->parent, &parentFull);
    if (!st)
        return st;
    // The parent's name is read inside the transaction, so the full name matches the parent as
    // stored now.
    const QString full = fullName(parentFull, record->name);
    writeFields(*record, full);
    int saved = 0;
    // saved receives the row's key, also after an insert; 0 or less after success is turned into
    // StampNotFound below.
    st = InsertProtocol::saveRecord(gateway, m_rs, Table, userKey, &saved);
    if (st && saved <= 0)
        st = DataStatus::failure(DataErrorCode::StampNotFound, QStringLiteral("The project was not found after saving."));
    if (st && m_rs.value(QStringLiteral("PKey")).isNull()) {
        // The key came from the stamp query: read the row again so the
        // next save updates it instead of adding another.
        m_rs = Recordset();
        st = gateway.openRecordset(m_rs, QStringLiteral("select * from project where PKey=") + QString::number(saved));
        if (st)
            m_rs.moveFirst();
    }
    if (st)
        st = renameDescendants(gateway, saved, full);
    bool changed = false;
    if (st)
        st = ParentProjectDates::apply(gateway, accepted, &changed);
    if (st)
        st = unit.commit();
    if (!st)
        return st;
    // record changes only after the commit, so a failed save leaves the caller's record as the
    // user edited it.
    record->key = saved;
    record->fullName = full;
    record->parent = qMax<qint64>(0, record->parent);
    const QDateTime a = record->start, b = record->finish;
    record->start = qMin(a, b);
    record->finish = qMax(a, b);
    if (parentsChanged)
        *parentsChanged = changed;
    return st;
}

} // namespace tess
