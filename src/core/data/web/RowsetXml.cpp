/*
 * Writes a Recordset as a rowset XML document and reads one back into a Recordset. The schema part
 * maps each field to an attribute name (attributeNames), a type name (typeName/typeCode) and
 * base-table details. Rows sit in rs:data, with pending changes wrapped in rs:insert, rs:update
 * holding rs:original, or rs:delete, and an update row lists the columns it sets to null in
 * tess:null. write() uses the byte-level RowsetXmlStream whenever there are rows to write and the
 * QXmlStreamWriter path otherwise. read() first tries readFast (Reader for the schema head,
 * RowsetDataScanner for the rows) and only then reads the whole document with Reader; the overload
 * taking a reader handles a rowset nested in a larger document.
 */
#include "RowsetXml.h"

#include "core/data/web/RowsetDataScanner.h"
#include "core/data/web/RowsetValueText.h"
#include "core/data/web/RowsetXmlParts.h"
#include "core/data/web/RowsetXmlStream.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tess::RowsetXml {

using namespace parts;

namespace {

// Inputs larger than this are refused before parsing; far above any real
// answer of the server, low enough to bound memory.
constexpr qint64 kMaxDocumentBytes = 512ll * 1024 * 1024;
// Reader refuses a schema with more AttributeType elements than this.
constexpr int kMaxFields = 4096;

bool isXmlName(const QString &name)
{
    // A plain ASCII name with no colon, so it can never carry a prefix; names starting with "xml"
    // in any case are reserved in XML and excluded.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
    return re.match(name).hasMatch() && !name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive);
}

void writeRowAttributes(QXmlStreamWriter &w, const Recordset &rs, const QVector<QVariant> &values,
                        const QStringList &attrNames, const QVector<bool> *onlyColumns)
{
    // Values past the attribute names, or names past the values, are skipped.
    for (int c = 0; c < values.size() && c < attrNames.size(); ++c) {
        if (onlyColumns && !(*onlyColumns)[c])
            continue;
        const QVariant &v = values[c];
        // A null cell is written as a missing attribute; the readers leave missing attributes
        // null.
        if (v.isNull())
            continue;
        w.writeAttribute(attrNames[c], RowsetValueText::format(v, rs.field(c).type));
    }
}

} // namespace

// Rows could not carry two fields of one attribute name, and a query may
// well return two columns of the same name.
QStringList parts::attributeNames(const QVector<FieldInfo> &fields)
{
    // Two passes: first each valid, not yet used name is kept; then each left-out column gets
    // "c<index>", with "_n" added while that is taken. For fields "a b" and "c0", "c0" is kept,
    // and column 0 becomes "c0_1".
    QStringList names;
    QSet<QString> used;
    for (const FieldInfo &f : fields) {
        if (isXmlName(f.name) && !used.contains(f.name)) {
            names << f.name;
            used.insert(f.name);
        } else {
            names << QString(); // decided below, once every own name is placed
        }
    }
    for (int c = 0; c < names.size(); ++c) {
        if (!names[c].isEmpty())
            continue;
        QString candidate = QStringLiteral("c%1").arg(c);
        for (int n = 1; used.contains(candidate); ++n)
            candidate = QStringLiteral("c%1_%2").arg(c).arg(n);
        names[c] = candidate;
        used.insert(candidate);
    }
    return names;
}

QString typeName(int code)
{
    // Memo and Text both map to "string"; writeHead marks Memo with rs:long, and typeCode reads it
    // back from that.
    switch (code) {
    case FieldType::SmallInt: return QStringLiteral("i2");
    case FieldType::Integer: return QStringLiteral("int");
    case FieldType::Single: return QStringLiteral("r4");
    case FieldType::Double: return QStringLiteral("float");
    case FieldType::Date: return QStringLiteral("dateTime");
    case FieldType::Boolean: return QStringLiteral("boolean");
    default: return QStringLiteral("string");
    }
}

int typeCode(const QString &name, bool isLong)
{
    // Matching ignores case; the 8-byte integer types map to Double, and any unknown name becomes
    // Text, or Memo when rs:long is set.
    const QString t = name.toLower();
    if (t == QLatin1String("i2") || t == QLatin1String("ui1") || t == QLatin1String("i1"))
        return FieldType::SmallInt;
    if (t == QLatin1String("int") || t == QLatin1String("i4") || t == QLatin1String("ui2") || t == QLatin1String("ui4"))
        return FieldType::Integer;
    if (t == QLatin1String("r4"))
        return FieldType::Single;
    if (t == QLatin1String("float") || t == QLatin1String("r8") || t == QLatin1String("number")
        || t == QLatin1String("i8") || t == QLatin1String("ui8"))
        return FieldType::Double;
    if (t == QLatin1String("datetime") || t == QLatin1String("date") || t == QLatin1String("datetime.tz"))
        return FieldType::Date;
    if (t == QLatin1String("boolean"))
        return FieldType::Boolean;
    return isLong ? FieldType::Memo : FieldType::Text;
}

namespace {

// Whether `a` and `b` differ as an update tells it (null and value apart).
bool differs(const QVariant &a, const QVariant &b)
{
    // The usual cells (a save sends every column of its changed rows) are
    // compared as what they hold; QVariant's general comparison costs
    // several times as much.
    const int type = a.typeId();
    if (type == b.typeId()) {
        const void *x = a.constData(), *y = b.constData();
        switch (type) {
        case QMetaType::Int: return *static_cast<const int *>(x) != *static_cast<const int *>(y);
        case QMetaType::LongLong: return *static_cast<const qlonglong *>(x) != *static_cast<const qlonglong *>(y);
        case QMetaType::QString: return *static_cast<const QString *>(x) != *static_cast<const QString *>(y);
        case QMetaType::QDateTime: return *static_cast<const QDateTime *>(x) != *static_cast<const QDateTime *>(y);
        default: break;
        }
    }
    // The general case: two nulls are equal, a null and a value differ, and two values are
    // compared by QVariant.
    return !((a.isNull() && b.isNull()) || (!a.isNull() && !b.isNull() && a == b));
}

// Whether a document of `which` rows has rows at all: an empty rs:data is
// written as the general writer writes it.
bool writesRows(const Recordset &rs, Rows which)
{
    // For any other `which`, only pending rows count; with none, the general writer writes the
    // empty rs:data.
    if (which == Rows::All)
        return true; // an answer's form, with or without rows
    for (const Recordset::Row &row : rs.rows())
        if (row.state != RowState::Unchanged)
            return true;
    return false;
}

} // namespace

QByteArray write(const Recordset &rs, Rows which)
{
    QByteArray out;
    if (writesRows(rs, which)) {
        RowsetXmlStream doc(rs.fields(), rs.rows().size());
        QVector<bool> changed;
        QStringList nulls;
        for (const Recordset::Row &row : rs.rows()) {
            // A row without kept originals uses its current values, so a Modified row of that kind
            // reports no changed columns.
            const QVector<QVariant> &orig = row.original.isEmpty() ? row.values : row.original;
            switch (row.state) {
            case RowState::Unchanged:
                if (which == Rows::All)
                    doc.appendRow(row.values);
                break;
            case RowState::New:
                doc.appendMarkup("<rs:insert>");
                doc.appendRow(row.values);
                doc.appendMarkup("</rs:insert>");
                break;
            case RowState::Modified:
                // changed and nulls are reused across rows; updatedColumns refills both each time.
                parts::updatedColumns(orig, row.values, doc.attributeNames(), &changed, &nulls);
                doc.appendMarkup("<rs:update><rs:original>");
                doc.appendRow(orig);
                doc.appendMarkup("</rs:original>");
                // The update row carries only the changed columns, plus the names set to null;
                // readers rebuild the rest from the original row.
                doc.appendRow(row.values, &changed, nulls.join(u' '));
                doc.appendMarkup("</rs:update>");
                break;
            case RowState::Deleted:
                doc.appendMarkup("<rs:delete>");
                doc.appendRow(orig);
                doc.appendMarkup("</rs:delete>");
                break;
            }
        }
        return doc.finish();
    }
    // Reached only when there are no rows to write; write() on the writer emits the head and an
    // empty rs:data.
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    write(w, rs, which);
    w.writeEndDocument();
    return out;
}

QStringList parts::writeHead(QXmlStreamWriter &w, const QVector<FieldInfo> &fields)
{
    // The root binds all five prefixes; readFast needs "rs", "z" and "tess" bound here to accept
    // the fast path.
    w.writeStartElement(QStringLiteral("xml"));
    w.writeNamespace(kNsS, QStringLiteral("s"));
    w.writeNamespace(kNsDt, QStringLiteral("dt"));
    w.writeNamespace(kNsRs, QStringLiteral("rs"));
    w.writeNamespace(kNsZ, QStringLiteral("z"));
    w.writeNamespace(kNsTess, QStringLiteral("tess"));

    const QStringList attrNames = attributeNames(fields);
    w.writeStartElement(kNsS, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(kNsS, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(kNsRs, QStringLiteral("updatable"), QStringLiteral("true"));
    for (int c = 0; c < fields.size(); ++c) {
        const FieldInfo &f = fields[c];
        const QString &attr = attrNames[c];
        w.writeStartElement(kNsS, QStringLiteral("AttributeType"));
        w.writeAttribute(QStringLiteral("name"), attr);
        // rs:name keeps the real field name when the attribute had to be renamed; Reader takes it
        // over the attribute name.
        if (attr != f.name)
            w.writeAttribute(kNsRs, QStringLiteral("name"), f.name);
        // rs:number is 1-based: the first field is written as 1.
        w.writeAttribute(kNsRs, QStringLiteral("number"), QString::number(c + 1));
        if (!f.baseTable.isEmpty())
            w.writeAttribute(kNsRs, QStringLiteral("basetable"), f.baseTable);
        if (!f.baseColumn.isEmpty())
            w.writeAttribute(kNsRs, QStringLiteral("basecolumn"), f.baseColumn);
        if (f.isKey)
            w.writeAttribute(kNsRs, QStringLiteral("keycolumn"), QStringLiteral("true"));
        if (f.isAutoIncrement)
            w.writeAttribute(kNsRs, QStringLiteral("autoincrement"), QStringLiteral("true"));
        w.writeStartElement(kNsS, QStringLiteral("datatype"));
        w.writeAttribute(kNsDt, QStringLiteral("type"), typeName(f.type));
        // rs:long is what lets typeCode tell Memo from Text when the document is read.
        if (f.type == FieldType::Memo)
            w.writeAttribute(kNsRs, QStringLiteral("long"), QStringLiteral("true"));
        w.writeAttribute(kNsRs, QStringLiteral("maybenull"), QStringLiteral("true"));
        w.writeEndElement(); // datatype
        w.writeEndElement(); // AttributeType
    }
    w.writeEmptyElement(kNsS, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement(); // ElementType
    w.writeEndElement(); // Schema
    return attrNames;
}

void parts::updatedColumns(const QVector<QVariant> &orig, const QVector<QVariant> &values,
                           const QStringList &attrNames, QVector<bool> *changed, QStringList *nulls)
{
    // A static null stands in for columns beyond a short row, so rows of any length can be
    // compared.
    static const QVariant missing;
    const auto at = [](const QVector<QVariant> &row, int c) -> const QVariant & {
        return c < row.size() ? row[c] : missing;
    };
    const int n = int(attrNames.size());
    // Resizes to one flag per attribute name, all false.
    changed->fill(false, n);
    nulls->clear();
    for (int c = 0; c < n; ++c) {
        const QVariant &b = at(values, c);
        if (!differs(at(orig, c), b))
            continue;
        // A value turned null cannot be sent as an attribute, because a missing attribute means
        // unchanged; its name goes to the tess:null list instead.
        if (b.isNull())
            *nulls << attrNames[c];
        else
            (*changed)[c] = true;
    }
}

void write(QXmlStreamWriter &w, const Recordset &rs, Rows which)
{
    const QStringList attrNames = parts::writeHead(w, rs.fields());
    // Rows::PendingOnly leaves unchanged rows out; every other row state is always written.
    w.writeStartElement(kNsRs, QStringLiteral("data"));
    for (const Recordset::Row &row : rs.rows()) {
        switch (row.state) {
        case RowState::Unchanged:
            if (which == Rows::PendingOnly)
                break;
            w.writeEmptyElement(kNsZ, QStringLiteral("row"));
            writeRowAttributes(w, rs, row.values, attrNames, nullptr);
            break;
        case RowState::New:
            w.writeStartElement(kNsRs, QStringLiteral("insert"));
            w.writeEmptyElement(kNsZ, QStringLiteral("row"));
            writeRowAttributes(w, rs, row.values, attrNames, nullptr);
            w.writeEndElement();
            break;
        case RowState::Modified: {
            const QVector<QVariant> &orig = row.original.isEmpty() ? row.values : row.original;
            QVector<bool> changed;
            QStringList nulls;
            parts::updatedColumns(orig, row.values, attrNames, &changed, &nulls);
            w.writeStartElement(kNsRs, QStringLiteral("update"));
            w.writeStartElement(kNsRs, QStringLiteral("original"));
            w.writeEmptyElement(kNsZ, QStringLiteral("row"));
            writeRowAttributes(w, rs, orig, attrNames, nullptr);
            w.writeEndElement(); // original
            w.writeEmptyElement(kNsZ, QStringLiteral("row"));
            // Only the changed columns are written into the update row.
            writeRowAttributes(w, rs, row.values, attrNames, &changed);
            if (!nulls.isEmpty())
                w.writeAttribute(kNsTess, QStringLiteral("null"), nulls.join(u' '));
            w.writeEndElement(); // update
            break;
        }
        case RowState::Deleted: {
            const QVector<QVariant> &orig = row.original.isEmpty() ? row.values : row.original;
            w.writeStartElement(kNsRs, QStringLiteral("delete"));
            w.writeEmptyElement(kNsZ, QStringLiteral("row"));
            writeRowAttributes(w, rs, orig, attrNames, nullptr);
            w.writeEndElement();
            break;
        }
        }
    }
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
}

namespace {

// Reads a whole rowset document through QXmlStreamReader: fields come from the schema's
// AttributeType and datatype elements, and rows come from z:row elements inside rs:data, filed
// according to the enclosing section. Fields are held in the reader until the end, and rows are
// pushed onto the caller's vector as they come.
class Reader
{
public:
    explicit Reader(QXmlStreamReader &reader) : m_r(reader) {}

    // `nested`: the reader stands on the start of the rowset's root element
    // inside a larger document; reading ends with that element.
    DataStatus run(QVector<FieldInfo> *fields, std::vector<Recordset::Row> *rows, bool nested)
    {
        bool inData = false;
        bool inSchema = false;
        bool schemaDone = false;
        // When nested, the root start tag has already been read, so depth starts at 1 and reaching
        // 0 ends the read.
        int depth = nested ? 1 : 0;
        // Section stack inside rs:data: which kind of rows we are reading.
        enum class Section { Plain, Insert, Update, UpdateOriginal, Delete };
        Section section = Section::Plain;
        bool updateHasOriginal = false;
        QVector<QVariant> pendingOriginal;
        FieldInfo *currentField = nullptr;

        while (!m_r.atEnd()) {
            const auto token = m_r.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // Standard prefixes are judged from the root element's declarations only.
                if (depth == 0)
                    m_standardPrefixes = declaresStandardPrefixes(m_r.namespaceDeclarations());
                ++depth;
                // Elements deeper than 64 levels are refused.
                if (depth > 64)
                    return fail(QStringLiteral("The recordset document is nested too deeply."));
                const QStringView ns = m_r.namespaceUri();
                const QStringView name = m_r.name();
                if (ns == kNsS && name == u"Schema") {
                    if (schemaDone || inSchema)
                        return fail(QStringLiteral("The document holds more than one recordset schema."));
                    inSchema = true;
                } else if (inSchema && ns == kNsS && name == u"AttributeType") {
                    if (m_fields.size() >= kMaxFields)
                        return fail(QStringLiteral("The recordset has too many fields."));
                    FieldInfo f;
                    const QXmlStreamAttributes a = m_r.attributes();
                    // The unqualified "name" is the attribute the rows use; rs:name, when present,
                    // is the real field name.
                    const QString attr = a.value(QString(), QStringLiteral("name")).toString();
                    if (attr.isEmpty())
                        return fail(QStringLiteral("A field of the recordset has no name."));
                    const QString realName = a.value(kNsRs, QStringLiteral("name")).toString();
                    f.name = realName.isEmpty() ? attr : realName;
                    f.baseTable = a.value(kNsRs, QStringLiteral("basetable")).toString();
                    f.baseColumn = a.value(kNsRs, QStringLiteral("basecolumn")).toString();
                    f.isKey = a.value(kNsRs, QStringLiteral("keycolumn")) == u"true";
                    f.isAutoIncrement = a.value(kNsRs, QStringLiteral("autoincrement")) == u"true";
                    // Text until a datatype child says otherwise.
                    f.type = FieldType::Text;
                    if (m_attrIndex.contains(attr))
                        return fail(QStringLiteral("The field \"%1\" appears twice.").arg(attr));
                    m_attrIndex.insert(attr, m_fields.size());
                    m_attrNames.append(attr);
                    m_fields.append(f);
                    // The pointer stays valid because nothing is appended to m_fields before it is
                    // cleared at the end of the AttributeType.
                    currentField = &m_fields.last();
                } else if (inSchema && ns == kNsS && name == u"datatype" && currentField) {
                    const QXmlStreamAttributes a = m_r.attributes();
                    currentField->type = typeCode(a.value(kNsDt, QStringLiteral("type")).toString(),
                                                  a.value(kNsRs, QStringLiteral("long")) == u"true");
                } else if (ns == kNsRs && name == u"data") {
                    inData = true;
                } else if (inData && ns == kNsRs && name == u"insert") {
                    section = Section::Insert;
                } else if (inData && ns == kNsRs && name == u"update") {
                    section = Section::Update;
                    updateHasOriginal = false;
                } else if (inData && ns == kNsRs && name == u"original" && section == Section::Update) {
                    section = Section::UpdateOriginal;
                } else if (inData && ns == kNsRs && name == u"delete") {
                    section = Section::Delete;
                } else if (inData && ns == kNsZ && name == u"row") {
                    // Rows are refused until the schema has closed, since their values are parsed
                    // by field type.
                    if (!schemaDone)
                        return fail(QStringLiteral("Rows come before the recordset schema."));
                    QVector<QVariant> values;
                    QSet<int> nulls;
                    const DataStatus s = readRow(&values, &nulls);
                    if (!s)
                        return s;
                    Recordset::Row row;
                    switch (section) {
                    case Section::Plain:
                        row.values = values;
                        rows->push_back(std::move(row));
                        break;
                    case Section::Insert:
                        row.values = values;
                        row.state = RowState::New;
                        rows->push_back(std::move(row));
                        break;
                    case Section::UpdateOriginal:
                        // The original row is held until the update row that follows it.
                        pendingOriginal = values;
                        updateHasOriginal = true;
                        break;
                    case Section::Update: {
                        if (!updateHasOriginal)
                            return fail(QStringLiteral("An updated row comes without its original values."));
                        // Original {1,"a","b"} with an update row giving column 1 "x" and
                        // tess:null naming column 2 gives {1,"x",null}. Both vectors have one slot
                        // per field, so the indexes line up.
                        row.original = pendingOriginal;
                        row.values = pendingOriginal;
                        for (int c = 0; c < values.size(); ++c) {
                            if (!values[c].isNull())
                                row.values[c] = values[c];
                        }
                        for (int c : nulls)
                            row.values[c] = QVariant();
                        row.state = RowState::Modified;
                        rows->push_back(std::move(row));
                        // Cleared so each update row needs its own rs:original.
                        updateHasOriginal = false;
                        break;
                    }
                    case Section::Delete:
                        row.values = values;
                        // A deleted row keeps its values both as current and as original.
                        row.original = values;
                        row.state = RowState::Deleted;
                        rows->push_back(std::move(row));
                        break;
                    }
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
                // Stops on the root's end tag, without handling it as a section end.
                if (nested && depth == 0)
                    break;
                const QStringView ns = m_r.namespaceUri();
                const QStringView name = m_r.name();
                if (ns == kNsS && name == u"Schema") {
                    inSchema = false;
                    schemaDone = true;
                } else if (ns == kNsS && name == u"AttributeType") {
                    currentField = nullptr;
                } else if (ns == kNsRs && name == u"data") {
                    inData = false;
                } else if (ns == kNsRs && name == u"original" && section == Section::UpdateOriginal) {
                    section = Section::Update;
                } else if (ns == kNsRs && (name == u"insert" || name == u"update" || name == u"delete")) {
                    section = Section::Plain;
                }
            }
        }
        // Any XML error is reported with its line, even if rows were already read.
        if (m_r.hasError())
            return fail(QStringLiteral("The recordset document is not valid XML: %1 (line %2)")
                            .arg(m_r.errorString())
                            .arg(m_r.lineNumber()));
        // A schema with zero fields is refused the same way as no schema.
        if (m_fields.isEmpty())
            return fail(QStringLiteral("The document holds no recordset schema."));
        *fields = m_fields;
        return DataStatus::success();
    }

    // The rows' attribute names by field position.
    const QStringList &attributeNames() const { return m_attrNames; }
    // The root element binds "rs", "z" and "tess" to the rowset's
    // namespaces (the rows can be read by their prefixes).
    bool standardPrefixes() const { return m_standardPrefixes; }

private:
    // Every failure from this reader carries the BadCriteria code.
    DataStatus fail(const QString &text) const { return DataStatus::failure(DataErrorCode::BadCriteria, text); }

    static bool declaresStandardPrefixes(const QXmlStreamNamespaceDeclarations &declarations)
    {
        int found = 0;
        for (const QXmlStreamNamespaceDeclaration &d : declarations) {
            if ((d.prefix() == u"rs" && d.namespaceUri() == kNsRs) || (d.prefix() == u"z" && d.namespaceUri() == kNsZ)
                || (d.prefix() == u"tess" && d.namespaceUri() == kNsTess))
                ++found;
        }
        // An element cannot declare one prefix twice, so three matches mean all three prefixes are
        // bound to the rowset's namespaces.
        return found == 3;
    }

    DataStatus readRow(QVector<QVariant> *values, QSet<int> *nulls)
    {
        // One slot per field, so any field the row does not name stays null.
        values->resize(m_fields.size());
        const QXmlStreamAttributes attrs = m_r.attributes();
        for (const QXmlStreamAttribute &a : attrs) {
            if (a.namespaceUri() == kNsTess && a.name() == u"null") {
                // tess:null is a space-separated list of attribute names; an unknown name fails
                // the whole read.
                const auto names = a.value().split(u' ', Qt::SkipEmptyParts);
                for (QStringView n : names) {
                    const auto it = m_attrIndex.constFind(n.toString());
                    if (it == m_attrIndex.constEnd())
                        return fail(QStringLiteral("A row names an unknown field \"%1\".").arg(n));
                    nulls->insert(*it);
                }
                continue;
            }
            // Other attributes with a namespace are ignored.
            if (!a.namespaceUri().isEmpty())
                continue; // attributes of other vocabularies carry no field values
            const auto it = m_attrIndex.constFind(a.name().toString());
            if (it == m_attrIndex.constEnd())
                return fail(QStringLiteral("A row names an unknown field \"%1\".").arg(a.name()));
            bool ok = false;
            // A value that does not parse fails the read, quoting at most its first 40 characters.
            const QVariant v = RowsetValueText::parse(a.value().toString(), m_fields[*it].type, &ok);
            if (!ok)
                return fail(QStringLiteral("The value \"%1\" does not fit the field \"%2\".")
                                .arg(a.value().left(40), m_fields[*it].name));
            (*values)[*it] = v;
        }
        return DataStatus::success();
    }

    QXmlStreamReader &m_r;
    QVector<FieldInfo> m_fields;
    QHash<QString, int> m_attrIndex;
    QStringList m_attrNames;
    bool m_standardPrefixes = false;
};

// The rows read straight from the bytes after the schema (see
// RowsetDataScanner); false when the document is not in the writer's
// form, and the general reader must read it.
bool readFast(const QByteArray &xml, QVector<FieldInfo> *fields, std::vector<Recordset::Row> *rows)
{
    // Only the literal "s" prefix is searched for; a document using another prefix is not found
    // here and goes the general way.
    static const QByteArray schemaEnd = QByteArrayLiteral("</s:Schema>");
    const qsizetype at = xml.indexOf(schemaEnd);
    if (at < 0)
        return false;
    const qsizetype headEnd = at + schemaEnd.size();
    // Closing the root makes the head well-formed on its own, so Reader can take the schema from
    // it.
    const QByteArray head = xml.left(headEnd) + QByteArrayLiteral("</xml>");
    QXmlStreamReader r(head);
    Reader reader(r);
    // The fast path needs a good schema, the standard prefixes, and no rows in the head.
    if (!reader.run(fields, rows, false) || !reader.standardPrefixes() || !rows->empty())
        return false;
    QVector<int> types;
    types.reserve(fields->size());
    for (const FieldInfo &f : std::as_const(*fields))
        types << f.type;
    RowsetDataScanner scanner(reader.attributeNames(), types);
    // The scanner reads from just after the schema's end tag to the end of the bytes.
    if (scanner.scan(xml.constData() + headEnd, xml.constData() + xml.size(), rows))
        return true;
    // Cleared because read() reuses both vectors for the general pass, and Reader appends rows to
    // them.
    fields->clear();
    rows->clear();
    return false;
}

} // namespace

DataStatus read(const QByteArray &xml, Recordset &rs)
{
    // The recordset is closed before any check, so it is left closed whenever the read fails.
    rs.close();
    if (xml.size() > kMaxDocumentBytes)
        return DataStatus::failure(DataErrorCode::BadCriteria, QStringLiteral("The recordset document is too large."));
    QVector<FieldInfo> fields;
    std::vector<Recordset::Row> rows;
    if (readFast(xml, &fields, &rows)) {
        rs.load(std::move(fields), std::move(rows));
        return DataStatus::success();
    }
    QXmlStreamReader r(xml);
    const DataStatus status = Reader(r).run(&fields, &rows, false);
    if (!status)
        return status;
    rs.load(std::move(fields), std::move(rows));
    return status;
}

DataStatus read(QXmlStreamReader &reader, Recordset &rs)
{
    rs.close();
    // Only the element's local name is checked, not its namespace.
    if (!reader.isStartElement() || reader.name() != u"xml")
        return DataStatus::failure(DataErrorCode::BadCriteria, QStringLiteral("A recordset was expected here."));
    QVector<FieldInfo> fields;
    std::vector<Recordset::Row> rows;
    // With nested set, reading stops at the end of this root element, and the outer document can
    // continue after it.
    const DataStatus status = Reader(reader).run(&fields, &rows, true);
    if (!status)
        return status;
    rs.load(std::move(fields), std::move(rows));
    return status;
}

} // namespace tess::RowsetXml
