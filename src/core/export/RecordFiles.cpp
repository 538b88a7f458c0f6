/*
 * Connects RecordExport's readers to the vCard and iCalendar writers and writes the result to a
 * device. A null keys pointer reads every record, by passing an empty key list to RecordExport. A
 * non-null empty list reads nothing: persons write no bytes, and tasks or events write a calendar
 * with no items. Persons stream card by card in 64 KiB pieces, while tasks and events are read
 * whole and written as one calendar.
 */
#include "RecordFiles.h"

#include "CalendarWriter.h"
#include "DatabaseId.h"
#include "ExportFile.h"
#include "RecordExport.h"
#include "VCardWriter.h"

namespace tess::RecordFiles {

namespace {

bool putAll(QIODevice &out, const QByteArray &data, QString *error)
{
    // A short write counts as a failure, and the device's error string becomes the reason.
    if (out.write(data) == data.size())
        return true;
    *error = out.errorString();
    return false;
}

// RecordExport reads every record for no keys.
QVector<qint64> chosen(const QVector<qint64> *keys) { return keys ? *keys : QVector<qint64>(); }

bool none(const QVector<qint64> *keys) { return keys && keys->isEmpty(); }

bool failed(const DataStatus &st, QString *error)
{
    if (st)
        return false;
    *error = st.text();
    return true;
}

} // namespace

bool writePersons(DataGateway &g, const QVector<qint64> *keys, QIODevice &out, QString *error,
                  const CsvWriter::Progress &progress)
{
    // An empty selection succeeds without touching the device.
    if (none(keys))
        return true;
    // Cards are gathered up to 65536 bytes before a write, with a quarter more reserved so the
    // last card seldom makes the array grow.
    constexpr qsizetype chunk = 1 << 16;
    QByteArray cards;
    cards.reserve(chunk + chunk / 4);
    int written = 0;
    bool ok = true;
    bool cancelled = false;
    const DataStatus st = RecordExport::forEachPerson(g, chosen(keys), [&](const VCardContact &c) {
        VCardWriter::appendCard(cards, c);
        if (cards.size() >= chunk) {
            ok = putAll(out, cards, error);
            cards.resize(0); // keeps its room
        }
        // Progress is asked every 500 cards, and only while writes succeed; its total is the key
        // count, or 0 when all persons are read.
        if (++written % 500 == 0 && progress && ok && !progress(written, keys ? int(keys->size()) : 0))
            cancelled = true;
        // Returning false stops forEachPerson after a failed write or a cancel.
        return ok && !cancelled;
    });
    if (failed(st, error) || !ok)
        return false;
    if (cancelled) {
        *error = ExportFile::cancelled();
        return false;
    }
    // Writes the cards still gathered after the last full piece.
    return putAll(out, cards, error);
}

bool writeTasks(DataGateway &g, const QVector<qint64> *keys, QIODevice &out, QString *error)
{
    QVector<CalendarTask> tasks;
    QVector<int> taskKeys;
    if (!none(keys) && failed(RecordExport::tasks(g, chosen(keys), &tasks, &taskKeys), error))
        return false;
    // Options leave the zone invalid (this workstation's) and the name empty, and pass the
    // database id used in every UID.
    return putAll(out, CalendarWriter::write(tasks, taskKeys, {}, {}, {{}, {}, DatabaseId::of(g)}), error);
}

bool writeEvents(DataGateway &g, const QVector<qint64> *keys, QIODevice &out, QString *error)
{
    QVector<CalendarEvent> events;
    QVector<int> eventKeys;
    if (!none(keys) && failed(RecordExport::events(g, chosen(keys), &events, &eventKeys), error))
        return false;
    return putAll(out, CalendarWriter::write({}, {}, events, eventKeys, {{}, {}, DatabaseId::of(g)}), error);
}

bool writeUserEvents(DataGateway &gateway, int userKey, int personKey, const QString &path, QString *error)
{
    QVector<qint64> keys;
    // Keys are read before ExportFile opens anything, so a failure here leaves path untouched.
    if (const DataStatus st = RecordExport::eventKeysOf(gateway, userKey, personKey, &keys); !st) {
        *error = st.text();
        return false;
    }
    return ExportFile::write(
        path, [&](QIODevice &out, QString *why) { return writeEvents(gateway, &keys, out, why); }, error);
}

} // namespace tess::RecordFiles
