/*
 * Holds a table in memory: its fields, every row with its change state (Unchanged, New, Modified,
 * Deleted) and its pre-change values, plus a cursor. All state lives in a private Data. rows keeps
 * every row, including deleted ones, while visible lists the indices of the rows that pass the
 * filter, in sort order. pos is a position in visible, so navigation, value access and find all go
 * through it, and each change of sort or filter rebuilds visible and returns to the first row.
 * Savers read rows() and then call acceptChanges; takeRowSnapshot and undoSave can undo a save
 * while the generation still matches, and lifetime() gives a weak handle that follows the object
 * through moves.
 */
#include "Recordset.h"

#include "ColumnTypes.h"
#include "Criteria.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <atomic>

namespace tess {

namespace {

// Special results of absolutePosition, besides the 1-based positions: PosUnknown while the current
// row has just been deleted.
constexpr int PosBof = -2;
constexpr int PosEof = -3;
constexpr int PosUnknown = -1;

// One sort term parsed by setSort: a field position and its direction.
struct SortKey {
    int column;
    bool descending;
};

// Generations are unique across recordsets, so that rows moved in from
// another recordset never pass for the ones a snapshot was taken of.
quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

[[noreturn]] void throwNoField(const QString &name)
{
    throw DataError(DataErrorCode::NoSuchField,
                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                   "ordinal (\"%1\").")
                        .arg(name));
}

} // namespace

struct Recordset::Data {
    bool open = false;
    QVector<FieldInfo> fields;
    QHash<QString, int> exact;  // names as given
    QHash<QString, int> folded; // case-folded names
    std::vector<Row> rows;
    std::vector<int> visible; // indices into rows, in visible order
    int pos = 0;              // visible position; -1 before the first, size() after the last
    // Set when the current row has been taken out of visible. pos then already stands on the row
    // that followed it, which moveNext, movePrevious and find take into account.
    bool currentDeleted = false;
    QString sortText;
    std::vector<SortKey> sortKeys;
    QString filterText;
    Criteria criteria;
    // When set, criteria are ignored and only rows with a pending change are shown (see
    // rowVisible).
    bool filterPending = false;
    QString source;
    // Identity that survives close() and load(): see lifetime(), generation().
    std::shared_ptr<Recordset *> self;
    // Renewed by every open, load and close, so snapshots taken of earlier contents are refused by
    // undoSave.
    quint64 generation = 0;

    // Back to a closed recordset, keeping the identity.
    void reset()
    {
        // The shared self pointer is carried over so that weak pointers from lifetime() stay valid
        // across close() and load().
        std::shared_ptr<Recordset *> keep = std::move(self);
        *this = Data();
        self = std::move(keep);
        generation = nextGeneration();
    }

    // With duplicate names, the first field wins in each map. For example, with fields "Name" and
    // "NAME", lookup("NAME") gives 1 through the exact map, but lookup("name") gives 0 through the
    // folded one.
    void indexFields()
    {
        exact.clear();
        folded.clear();
        exact.reserve(fields.size());
        folded.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            if (!exact.contains(fields[i].name))
                exact.insert(fields[i].name, i);
            const QString f = fields[i].name.toCaseFolded();
            if (!folded.contains(f))
                folded.insert(f, i);
        }
    }

    int lookup(const QString &name) const
    {
        const auto it = exact.constFind(name);
        if (it != exact.constEnd())
            return *it;
        const auto jt = folded.constFind(name.toCaseFolded());
        return jt != folded.constEnd() ? *jt : -1;
    }

    // In pending mode deleted rows stay visible, since they too carry a change; otherwise deleted
    // rows are always hidden and the criteria decide.
    bool rowVisible(const Row &r) const
    {
        if (filterPending)
            return r.state != RowState::Unchanged;
        if (r.state == RowState::Deleted)
            return false;
        return criteria.matches(r.values);
    }

    // Sort keys are computed once per visible row (numbers as doubles,
    // dates as milliseconds, text case-folded into one buffer with its first
    // four characters packed in a 64-bit prefix), then the rows are ordered
    // with a stable sort over those keys.
    void sortVisible()
    {
        if (sortKeys.empty() || visible.size() < 2)
            return;
        const size_t n = visible.size();
        struct Column {
            bool text;
            bool descending;
            std::vector<char> null;
            std::vector<double> number;
            std::vector<quint64> prefix;
            std::vector<quint32> offset; // n + 1 entries into chars
            std::vector<char16_t> chars;
        };
        std::vector<Column> cols;
        cols.reserve(sortKeys.size());
        for (const SortKey &k : sortKeys) {
            Column c;
            const int type = fields[k.column].type;
            // Numeric, date and boolean fields compare as numbers; every other type compares as
            // case-folded text.
            c.text = !(FieldType::isNumeric(type) || type == FieldType::Date || type == FieldType::Boolean);
            c.descending = k.descending;
            c.null.resize(n);
            if (c.text) {
                c.prefix.resize(n);
                c.offset.resize(n + 1);
                c.chars.reserve(n * 8);
            } else {
                c.number.resize(n);
            }
            for (size_t i = 0; i < n; ++i) {
                const QVariant &v = rows[size_t(visible[i])].values[k.column];
                c.null[i] = v.isNull();
                if (c.text) {
                    c.offset[i] = quint32(c.chars.size());
                    if (!c.null[i]) {
                        const QString text = v.typeId() == QMetaType::QString
                                                 ? *static_cast<const QString *>(v.constData())
                                                 : v.toString();
                        const size_t start = c.chars.size();
                        bool ascii = true;
                        for (QChar ch : text) {
                            char16_t u = ch.unicode();
                            // ASCII text is lowered by hand. At the first non-ASCII character the
                            // partial copy is dropped and the whole text is case-folded by Qt
                            // instead.
                            if (u >= 128) {
                                ascii = false;
                                break;
                            }
                            if (u >= u'A' && u <= u'Z')
                                u = char16_t(u + 32);
                            c.chars.push_back(u);
                        }
                        if (!ascii) {
                            c.chars.resize(start);
                            const QString folded = text.toCaseFolded();
                            c.chars.insert(c.chars.end(), folded.utf16(), folded.utf16() + folded.size());
                        }
                        // The first four UTF-16 units fill 16 bits each, highest first, with zeros
                        // after a short text. Comparing prefixes as integers therefore orders like
                        // the strings' first four units: "ab" (a,b,0,0) comes before "abc"
                        // (a,b,c,0).
                        const size_t len = c.chars.size() - start;
                        quint64 p = 0;
                        for (size_t j = 0; j < 4; ++j)
                            p = (p << 16) | (j < len ? c.chars[start + j] : 0);
                        c.prefix[i] = p;
                    }
                    continue;
                }
                if (c.null[i])
                    continue;
                if (type == FieldType::Date) {
                    bool ok = true;
                    QDateTime dt = v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
                    if (!dt.isValid()) {
                        const QVariant c2 = FieldValues::coerce(v, FieldType::Date, &ok);
                        dt = ok ? c2.toDateTime() : QDateTime();
                    }
                    // A date becomes milliseconds counted from Julian day zero. A value that
                    // cannot be coerced to a date counts as 0.
                    c.number[i] = dt.isValid() ? double(dt.date().toJulianDay()) * 86400000.0
                                                     + dt.time().msecsSinceStartOfDay()
                                               : 0.0;
                } else if (type == FieldType::Boolean) {
                    c.number[i] = v.toBool() ? 1.0 : 0.0;
                } else {
                    c.number[i] = v.toDouble();
                }
            }
            if (c.text)
                c.offset[n] = quint32(c.chars.size());
            cols.push_back(std::move(c));
        }
        std::vector<int> perm(n);
        for (size_t i = 0; i < n; ++i)
            perm[i] = int(i);
        std::stable_sort(perm.begin(), perm.end(), [&cols](int a, int b) {
            const size_t x = size_t(a), y = size_t(b);
            for (const Column &c : cols) {
                int r;
                const bool an = c.null[x], bn = c.null[y];
                // Two nulls tie, and a null ranks below any value, so nulls come first ascending
                // and last descending, because the direction flips the whole result.
                if (an || bn) {
                    r = an == bn ? 0 : (an ? -1 : 1);
                } else if (!c.text) {
                    r = c.number[x] < c.number[y] ? -1 : (c.number[x] > c.number[y] ? 1 : 0);
                } else if (c.prefix[x] != c.prefix[y]) {
                    r = c.prefix[x] < c.prefix[y] ? -1 : 1;
                } else {
                    const QStringView sa(c.chars.data() + c.offset[x], qsizetype(c.offset[x + 1] - c.offset[x]));
                    const QStringView sb(c.chars.data() + c.offset[y], qsizetype(c.offset[y + 1] - c.offset[y]));
                    r = sa.compare(sb, Qt::CaseSensitive);
                }
                if (r != 0)
                    return c.descending ? r > 0 : r < 0;
            }
            return false;
        });
        // perm holds positions in visible, so they are mapped back to row indices.
        std::vector<int> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = visible[size_t(perm[i])];
        visible.swap(sorted);
    }

    void rebuild()
    {
        visible.clear();
        visible.reserve(rows.size());
        // With no filter at all, rows are shown unless deleted, without evaluating any criteria.
        const bool all = !filterPending && criteria.isEmpty();
        for (int i = 0; i < int(rows.size()); ++i) {
            const Row &r = rows[size_t(i)];
            if (all ? r.state != RowState::Deleted : rowVisible(r))
                visible.push_back(i);
        }
        sortVisible();
    }

    int count() const { return int(visible.size()); }
    // False right after a deletion, even though pos still points at a valid position.
    bool hasCurrent() const { return !currentDeleted && pos >= 0 && pos < count(); }

    void requireOpen() const
    {
        if (!open)
            throw DataError(DataErrorCode::ClosedRecordset,
                            QStringLiteral("Operation is not allowed when the object is closed."));
    }
    int currentIndex() const
    {
        requireOpen();
        if (!hasCurrent())
            throw DataError(DataErrorCode::NoCurrentRecord,
                            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                           "Requested operation requires a current record."));
        return visible[size_t(pos)];
    }
    int column(const QString &name) const
    {
        requireOpen();
        const int c = lookup(name);
        if (c < 0)
            throwNoField(name);
        return c;
    }
    int column(int position) const
    {
        requireOpen();
        if (position < 0 || position >= fields.size())
            throwNoField(QString::number(position));
        return position;
    }

    // The value is first coerced to the field's type, and TypeMismatch is thrown when that fails.
    // An equal value of the same type changes nothing. An equal value of another representation
    // replaces the stored one without marking the row Modified. The first real change of an
    // Unchanged row copies its values into original and marks it Modified; New and Modified rows
    // keep their state and their original.
    void setValue(int col, const QVariant &value)
    {
        const int idx = currentIndex();
        Row &r = rows[size_t(idx)];
        if (r.state == RowState::Deleted)
            throw DataError(DataErrorCode::NoCurrentRecord,
                            QStringLiteral("The current record has been deleted."));
        bool ok;
        const QVariant v = FieldValues::coerce(value, fields[col].type, &ok);
        if (!ok)
            throw DataError(DataErrorCode::TypeMismatch,
                            QStringLiteral("Application uses a value of the wrong type for the current operation "
                                           "(field \"%1\", value \"%2\").")
                                .arg(fields[col].name, value.toString()));
        if (FieldValues::same(r.values[col], v) && r.values[col].typeId() == v.typeId())
            return;
        if (r.state == RowState::Unchanged) {
            if (FieldValues::same(r.values[col], v)) {
                r.values[col] = v; // representation only
                return;
            }
            r.original = r.values;
            r.state = RowState::Modified;
        }
        r.values[col] = v;
    }
};

// self starts out pointing at this object; it is the identity that lifetime() hands out.
Recordset::Recordset() : d(std::make_unique<Data>()) { d->self = std::make_shared<Recordset *>(this); }
Recordset::~Recordset() = default;
// The data moves together with its self pointer, which is now aimed at the new object, so existing
// weak handles follow the data. The source gets a fresh, closed Data with an identity of its own,
// so it stays usable.
Recordset::Recordset(Recordset &&other) noexcept : d(std::move(other.d))
{
    *d->self = this;
    other.d = std::make_unique<Data>();
    other.d->self = std::make_shared<Recordset *>(&other);
}
Recordset &Recordset::operator=(Recordset &&other) noexcept
{
    if (this != &other) {
        d = std::move(other.d); // this recordset's old rows are gone: its lifetime ends with them
        *d->self = this;
        other.d = std::make_unique<Data>();
        other.d->self = std::make_shared<Recordset *>(&other);
    }
    return *this;
}

// ---------------------------------------------------------------- life cycle

bool Recordset::isOpen() const { return d->open; }

void Recordset::close()
{
    d->reset();
}

// Fields can only be declared while closed; openInMemory then indexes them.
void Recordset::appendField(const QString &name, int type)
{
    if (d->open)
        throw DataError(DataErrorCode::AlreadyOpen, QStringLiteral("Operation is not allowed when the object is open."));
    FieldInfo f;
    f.name = name;
    f.type = type;
    d->fields.append(f);
}

void Recordset::openInMemory()
{
    if (d->open)
        throw DataError(DataErrorCode::AlreadyOpen, QStringLiteral("Operation is not allowed when the object is open."));
    d->indexFields();
    d->rows.clear();
    d->visible.clear();
    d->open = true;
    d->pos = 0;
    // An in-memory recordset opens with no rows; pos 0 equals the count, so isEof() is true.
    d->generation = nextGeneration();
}

void Recordset::load(QVector<FieldInfo> fields, std::vector<Row> rows)
{
    // Only the source SQL survives the reset; sort, filter, position and the old rows are dropped.
    const QString source = d->source;
    d->reset();
    d->source = source;
    d->fields = std::move(fields);
    d->rows = std::move(rows);
    d->indexFields();
    d->open = true;
    d->rebuild();
    d->pos = 0;
}

// Adds a column to an already loaded recordset. Each row gets a null in it, and so does a
// non-empty original, so values and original keep the same length. The visible order is not
// rebuilt.
int Recordset::appendLoadedField(const FieldInfo &field)
{
    d->fields.append(field);
    for (Row &r : d->rows) {
        r.values.append(QVariant());
        if (!r.original.isEmpty())
            r.original.append(QVariant());
    }
    d->indexFields();
    return int(d->fields.size()) - 1;
}

// When a filter is active, only the visible rows are copied. They are copied in storage order, so
// their relative order is kept, and the filter itself is not. The sort is kept and applied again.
// Row states and originals come along, while the copy gets its own identity.
Recordset Recordset::clone() const
{
    Recordset copy;
    Data &c = *copy.d;
    c.open = d->open;
    c.fields = d->fields;
    c.exact = d->exact;
    c.folded = d->folded;
    c.source = d->source;
    if (!d->filterPending && d->criteria.isEmpty()) {
        c.rows = d->rows;
    } else {
        std::vector<int> chosen = d->visible;
        std::sort(chosen.begin(), chosen.end());
        c.rows.reserve(chosen.size());
        for (int i : chosen)
            c.rows.push_back(d->rows[size_t(i)]);
    }
    c.sortText = d->sortText;
    c.sortKeys = d->sortKeys;
    c.rebuild();
    c.pos = 0;
    return copy;
}

// ---------------------------------------------------------------- fields

int Recordset::fieldCount() const { return int(d->fields.size()); }

const FieldInfo &Recordset::field(int position) const
{
    if (position < 0 || position >= d->fields.size())
        throwNoField(QString::number(position));
    return d->fields[position];
}

const QVector<FieldInfo> &Recordset::fields() const { return d->fields; }

int Recordset::fieldIndex(const QString &name) const { return d->lookup(name); }

// ---------------------------------------------------------------- values

QVariant Recordset::value(const QString &name) const
{
    // Throws when the recordset is closed, the name is unknown, or there is no current row.
    const int c = d->column(name);
    return d->rows[size_t(d->currentIndex())].values[c];
}

QVariant Recordset::value(int position) const
{
    const int c = d->column(position);
    return d->rows[size_t(d->currentIndex())].values[c];
}

void Recordset::setValue(const QString &name, const QVariant &value) { d->setValue(d->column(name), value); }

void Recordset::setValue(int position, const QVariant &value) { d->setValue(d->column(position), value); }

// Addresses a visible position directly, without moving the cursor.
const QVariant &Recordset::valueAt(int visibleRow, int column) const
{
    if (visibleRow < 0 || visibleRow >= d->count())
        throw DataError(DataErrorCode::NoCurrentRecord, QStringLiteral("Row %1 does not exist.").arg(visibleRow));
    if (column < 0 || column >= d->fields.size())
        throwNoField(QString::number(column));
    return d->rows[size_t(d->visible[size_t(visibleRow)])].values[column];
}

RowState Recordset::stateAt(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= d->count())
        throw DataError(DataErrorCode::NoCurrentRecord, QStringLiteral("Row %1 does not exist.").arg(visibleRow));
    return d->rows[size_t(d->visible[size_t(visibleRow)])].state;
}

// ---------------------------------------------------------------- row changes

void Recordset::addNew()
{
    // The new row is put at the end of visible whatever the sort or filter, until the next
    // rebuild, and becomes the current row.
    d->requireOpen();
    Row r;
    r.values.resize(d->fields.size());
    r.state = RowState::New;
    d->rows.push_back(std::move(r));
    d->visible.push_back(int(d->rows.size()) - 1);
    d->pos = d->count() - 1;
    d->currentDeleted = false;
}

void Recordset::deleteCurrent()
{
    const int idx = d->currentIndex();
    Row &r = d->rows[size_t(idx)];
    if (r.state == RowState::Deleted)
        throw DataError(DataErrorCode::NoCurrentRecord, QStringLiteral("The current record has been deleted."));
    // Erasing the row shifts every later storage index down by one. For example, erasing index 3
    // turns visible entries 4 and 5 into 3 and 4.
    if (r.state == RowState::New) {
        // Never stored: it simply goes away.
        d->rows.erase(d->rows.begin() + idx);
        d->visible.erase(d->visible.begin() + d->pos);
        for (int &v : d->visible)
            if (v > idx)
                --v;
        d->currentDeleted = true;
        return;
    }
    // A row already Modified keeps its original, so the values first loaded are the ones
    // remembered.
    if (r.original.isEmpty())
        r.original = r.values;
    r.state = RowState::Deleted;
    // In pending mode the deleted row stays visible and current, since it still carries a change.
    if (!d->filterPending) {
        d->visible.erase(d->visible.begin() + d->pos);
        d->currentDeleted = true;
    }
}

bool Recordset::hasPendingChanges() const
{
    for (const Row &r : d->rows)
        if (r.state != RowState::Unchanged)
            return true;
    return false;
}

// ---------------------------------------------------------------- navigation

int Recordset::recordCount() const { return d->count(); }

// Both isEof and isBof are true for an empty recordset.
bool Recordset::isEof() const { return d->count() == 0 || d->pos >= d->count(); }

bool Recordset::isBof() const { return d->count() == 0 || d->pos < 0; }

void Recordset::moveFirst()
{
    d->requireOpen();
    d->currentDeleted = false;
    d->pos = 0;
}

void Recordset::moveLast()
{
    d->requireOpen();
    d->currentDeleted = false;
    d->pos = d->count() - 1;
}

void Recordset::moveNext()
{
    d->requireOpen();
    if (d->currentDeleted) {
        d->currentDeleted = false; // already on the row after the deleted one
        return;
    }
    if (d->pos < d->count())
        ++d->pos;
}

void Recordset::movePrevious()
{
    d->requireOpen();
    // After a deletion pos stands on the following row, so one step back reaches the row before
    // the deleted one.
    if (d->currentDeleted) {
        d->currentDeleted = false;
        --d->pos;
        return;
    }
    if (d->pos >= 0)
        --d->pos;
}

// A valid current row gives its 1-based position.
int Recordset::absolutePosition() const
{
    if (d->currentDeleted)
        return PosUnknown;
    if (d->count() == 0 || d->pos < 0)
        return PosBof;
    if (d->pos >= d->count())
        return PosEof;
    return d->pos + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    d->requireOpen();
    d->currentDeleted = false;
    // Out-of-range positions land on BOF (-1) or EOF (count) instead of throwing.
    if (position < 1)
        d->pos = -1;
    else if (position > d->count())
        d->pos = d->count();
    else
        d->pos = position - 1;
}

// ---------------------------------------------------------------- sort

void Recordset::setSort(const QString &sort)
{
    // Keys are separated by commas, and each may end in asc or desc (any case) and may be wrapped
    // in brackets. For example, "[Last Name] desc, Id" gives Last Name descending, then Id
    // ascending. An empty part such as in "a,,b" throws BadCriteria, and an unknown name throws
    // NoSuchField; both throw before any state is changed. Blank text clears the sort.
    d->requireOpen();
    std::vector<SortKey> keys;
    const QStringList parts = sort.split(QLatin1Char(','));
    if (!sort.trimmed().isEmpty()) {
        for (const QString &partIn : parts) {
            QString part = partIn.trimmed();
            if (part.isEmpty())
                throw DataError(DataErrorCode::BadCriteria, QStringLiteral("Bad sort text \"%1\".").arg(sort));
            bool desc = false;
            const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
            if (blank > 0) {
                const QString dir = part.mid(blank + 1).toLower();
                if (dir == u"desc" || dir == u"asc") {
                    desc = dir == u"desc";
                    part = part.left(blank).trimmed();
                }
            }
            if (part.startsWith(u'[') && part.endsWith(u']'))
                part = part.mid(1, part.size() - 2);
            const int c = d->lookup(part);
            if (c < 0)
                throwNoField(part);
            keys.push_back({c, desc});
        }
    }
    d->sortText = sort;
    d->sortKeys = std::move(keys);
    d->rebuild();
    d->pos = 0;
    d->currentDeleted = false;
}

QString Recordset::sort() const { return d->sortText; }

// ---------------------------------------------------------------- filter

void Recordset::setFilter(const QString &criteria)
{
    d->requireOpen();
    if (criteria.trimmed().isEmpty()) {
        clearFilter();
        return;
    }
    // Parsing happens before anything is assigned, so a bad criterion leaves the current filter in
    // place.
    Criteria parsed = Criteria::parse(criteria, d->fields, [this](const QString &n) { return d->lookup(n); });
    d->criteria = std::move(parsed);
    d->filterText = criteria;
    d->filterPending = false;
    d->rebuild();
    d->pos = 0;
    d->currentDeleted = false;
}

void Recordset::setFilterPending()
{
    d->requireOpen();
    d->criteria = Criteria();
    d->filterText.clear();
    d->filterPending = true;
    d->rebuild();
    d->pos = 0;
    d->currentDeleted = false;
}

void Recordset::clearFilter()
{
    // Unlike the other calls, clearing the filter of a closed recordset does nothing instead of
    // throwing.
    if (!d->open)
        return;
    d->criteria = Criteria();
    d->filterText.clear();
    d->filterPending = false;
    d->rebuild();
    d->pos = 0;
    d->currentDeleted = false;
}

QString Recordset::filter() const { return d->filterText; }

bool Recordset::isFilteredPending() const { return d->filterPending; }

// ---------------------------------------------------------------- find

bool Recordset::find(const QString &criterion, bool backward, bool skipCurrent)
{
    d->requireOpen();
    const Criteria c = Criteria::parse(criterion, d->fields, [this](const QString &n) { return d->lookup(n); });
    const int n = d->count();
    int start;
    // Right after a deletion the search starts forward on pos itself, or backward on pos - 1, and
    // skipCurrent is ignored.
    if (d->currentDeleted) {
        // pos is already on the row after the deleted one
        start = backward ? d->pos - 1 : d->pos;
    } else {
        start = d->pos;
        // A cursor past either end is brought onto the nearest row in the search direction, and
        // the current row is then not skipped.
        if (backward && start >= n)
            start = n - 1;
        else if (!backward && start < 0)
            start = 0;
        else if (skipCurrent)
            start += backward ? -1 : 1;
    }
    d->currentDeleted = false;
    if (backward) {
        for (int i = qMin(start, n - 1); i >= 0; --i) {
            if (c.matches(d->rows[size_t(d->visible[size_t(i)])].values)) {
                d->pos = i;
                return true;
            }
        }
        // A failed search leaves the cursor at BOF when searching backward and at EOF when
        // searching forward.
        d->pos = -1;
    } else {
        for (int i = qMax(start, 0); i < n; ++i) {
            if (c.matches(d->rows[size_t(d->visible[size_t(i)])].values)) {
                d->pos = i;
                return true;
            }
        }
        d->pos = n;
    }
    return false;
}

// ---------------------------------------------------------------- gateway access

std::vector<Recordset::Row> &Recordset::rows() { return d->rows; }

const std::vector<Recordset::Row> &Recordset::rows() const { return d->rows; }

// The storage index into rows(), not the visible position; -1 when there is no current row.
int Recordset::currentRowIndex() const { return d->hasCurrent() ? d->visible[size_t(d->pos)] : -1; }

int Recordset::visiblePositionOf(int rowIndex) const
{
    const auto it = std::find(d->visible.begin(), d->visible.end(), rowIndex);
    return it == d->visible.end() ? -1 : int(it - d->visible.begin());
}

// Deleted rows are dropped and every other row becomes Unchanged with no original. The current row
// is followed to its new index and visible position, or the cursor goes to the first row if it was
// dropped or is now hidden. In pending mode nothing changed remains, so no row stays visible.
void Recordset::acceptChanges()
{
    const int current = currentRowIndex();
    int newCurrent = -1;
    std::vector<Row> kept;
    kept.reserve(d->rows.size());
    for (int i = 0; i < int(d->rows.size()); ++i) {
        Row &r = d->rows[size_t(i)];
        if (r.state == RowState::Deleted)
            continue;
        if (i == current)
            newCurrent = int(kept.size());
        r.state = RowState::Unchanged;
        r.original.clear();
        kept.push_back(std::move(r));
    }
    d->rows = std::move(kept);
    d->rebuild();
    const int p = newCurrent >= 0 ? visiblePositionOf(newCurrent) : -1;
    d->currentDeleted = false;
    d->pos = p >= 0 ? p : 0;
}

QString Recordset::source() const { return d->source; }

void Recordset::setSource(const QString &sql) { d->source = sql; }

Recordset::RowSnapshot Recordset::takeRowSnapshot() const
{
    RowSnapshot s;
    s.rows = d->rows;
    s.generation = d->generation;
    return s;
}

bool Recordset::undoSave(const RowSnapshot &before, const RowSnapshot &after)
{
    // false leaves everything untouched. That happens when the recordset is closed, was reloaded
    // since either snapshot, or its rows do not line up with them.
    if (!d->open || before.generation != d->generation || after.generation != d->generation)
        return false;
    // A save keeps the rows it does not delete, in order, and later changes
    // only append rows (or drop rows added after it): row j after the save
    // is row j now.
    const std::vector<Row> &now = d->rows;
    const int current = d->hasCurrent() ? d->visible[size_t(d->pos)] : -1;
    int newCurrent = -1;
    std::vector<Row> result;
    result.reserve(now.size() + before.rows.size());
    size_t j = 0;
    for (const Row &was : before.rows) {
        // acceptChanges dropped the rows deleted by the save, so they come back from the snapshot
        // still Deleted and use up no row of now.
        if (was.state == RowState::Deleted) {
            result.push_back(was);
            continue;
        }
        if (j >= now.size() || j >= after.rows.size())
            return false; // not the rows of that save
        const Row &cur = now[j];
        const Row &saved = after.rows[j];
        const bool isCurrent = int(j) == current;
        ++j;
        switch (was.state) {
        case RowState::Unchanged:
            break;
        // The row is New again, and a column is reset to its pre-save value only if the save
        // changed it and it is unchanged since. For example, a key that was null before the save
        // and 17 after goes back to null while still 17, but stays at 20 if edited to 20 since.
        case RowState::New: {
            if (cur.state == RowState::Deleted)
                continue; // deleted since: a new row deleted is gone
            Row r = cur;
            for (int c = 0; c < r.values.size() && c < was.values.size() && c < saved.values.size(); ++c)
                if (!FieldValues::same(saved.values[c], was.values[c]) && FieldValues::same(cur.values[c], saved.values[c]))
                    r.values[c] = was.values[c]; // the key the save gave it
            r.state = RowState::New;
            r.original.clear();
            if (isCurrent)
                newCurrent = int(result.size());
            result.push_back(std::move(r));
            continue;
        }
        // Current values are kept, while original goes back to the values before the edit, so a
        // later save updates the row again. A row deleted since stays Deleted.
        case RowState::Modified: {
            Row r = cur;
            r.original = was.original.isEmpty() ? was.values : was.original;
            r.state = cur.state == RowState::Deleted ? RowState::Deleted : RowState::Modified;
            if (isCurrent)
                newCurrent = int(result.size());
            result.push_back(std::move(r));
            continue;
        }
        case RowState::Deleted:
            break;
        }
        if (isCurrent)
            newCurrent = int(result.size());
        result.push_back(cur);
    }
    // Rows appended after the save are kept as they are.
    for (; j < now.size(); ++j) {
        if (int(j) == current)
            newCurrent = int(result.size());
        result.push_back(now[j]);
    }
    const bool currentDeleted = d->currentDeleted;
    const int pos = d->pos;
    d->rows = std::move(result);
    d->rebuild();
    const int p = newCurrent >= 0 ? visiblePositionOf(newCurrent) : -1;
    // The current row is followed if it is still visible; otherwise the old position, clamped to
    // the new count, and the deletion flag are kept.
    d->pos = p >= 0 ? p : std::clamp(pos, 0, d->count());
    d->currentDeleted = p >= 0 ? false : currentDeleted;
    return true;
}

quint64 Recordset::generation() const { return d->generation; }

// The weak handle expires when this recordset, or the data it moved into, is destroyed.
std::weak_ptr<Recordset *> Recordset::lifetime() const { return d->self; }

} // namespace tess
