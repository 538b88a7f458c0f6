/*
 * Turns a user's row into read rights: the administrator flag, the keys, and a mask with one bit
 * per record kind whose Show right the user holds. reachOf classifies each base table by who may
 * read it. It is static and shared by mayRead and the PostgreSQL gate views, so both apply the
 * same table rules.
 */
#include "ReadRights.h"

#include "core/app/login/Rights.h"
#include "core/records/RecordKind.h"

namespace tess {

namespace {

// E.g. kind 3 gives bit 8.
int bitOf(RecordKind kind) { return 1 << int(kind); }

bool same(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

ReadRights ReadRights::of(const CurrentUserRow &row)
{
    ReadRights r;
    r.m_all = row.isAdministrator();
    r.m_userKey = row.userKey;
    r.m_personKey = row.personKey;
    // Column names come back in the engine's case (PostgreSQL folds them).
    QHash<QString, int> byLowerName;
    for (auto it = row.rights.begin(); it != row.rights.end(); ++it)
        byLowerName.insert(it.key().toLower(), it.value());
    const Rights rights = Rights::fromFields([&](const QString &name) -> QVariant {
        const auto it = byLowerName.constFind(name.toLower());
        return it == byLowerName.constEnd() ? QVariant() : QVariant(*it);
    });
    for (RecordKind kind : kAllRecordKinds) {
        const int right = recordKindInfo(kind).showRight;
        // A kind with showRight < 0 has no Show right and never sets a bit.
        if (right >= 0 && rights.has(Rights::Right(right)))
            r.m_shown |= bitOf(kind);
    }
    return r;
}

// Keys and mask stay 0; m_all alone opens every table that is not Nobody's.
ReadRights ReadRights::administrator()
{
    ReadRights r;
    r.m_all = true;
    return r;
}

bool ReadRights::isEventTable(const QString &table)
{
    return recordKindsOfTable(table).contains(RecordKind::Event);
}

ReadRights::Reach ReadRights::reachOf(const QString &table, int *kindBits)
{
    // The log tells who changed what (and is read through the changes page,
    // filtered); the feed tokens' hashes are the server's alone.
    if (same(table, "ChangeLog") || same(table, "FeedToken") || same(table, "ServerKey"))
        return Reach::Nobody;
    const QVector<RecordKind> kinds = recordKindsOfTable(table);
    // Checked before the bits, so a table that also holds other kinds is still filtered as events.
    if (kinds.contains(RecordKind::Event))
        return Reach::OwnEvents;
    int bits = 0;
    bool users = false;
    for (RecordKind kind : kinds) {
        if (kind == RecordKind::User)
            users = true;
        else if (recordKindInfo(kind).showRight >= 0)
            bits |= bitOf(kind);
    }
    // Written even when 0, as for Administrators tables.
    if (kindBits)
        *kindBits = bits;
    if (bits)
        return Reach::ShownKinds;
    // Lookups belong to no kind; every user reads their own users row at
    // the logon.
    if (kinds.isEmpty() || users)
        return Reach::Everyone;
    return Reach::Administrators;
}

bool ReadRights::mayRead(const QString &table) const
{
    int bits = 0;
    switch (reachOf(table, &bits)) {
    case Reach::Nobody: return false;
    case Reach::Administrators: return m_all;
    case Reach::Everyone:
    case Reach::OwnEvents: return true;
    // Any shared bit opens: shown 0b0110 against bits 0b0100 gives true.
    case Reach::ShownKinds: return m_all || (m_shown & bits) != 0;
    }
    return false;
}

QString ReadRights::refusal(const QString &table)
{
    // Same wording as the refusal raised by tess_may_read.
    return QStringLiteral("The user has no right to read \"%1\".").arg(table);
}

} // namespace tess
