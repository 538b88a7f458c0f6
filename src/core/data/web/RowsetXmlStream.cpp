/*
 * Builds one rowset XML document as a std::string by plain appends, keeping to the same output as
 * the XML writer path. The constructor writes the head once, either through appendHead() or, when
 * a name holds a control character, through writeHead() and a QXmlStreamWriter. It then keeps each
 * field's ` name="` prefix and type code for later rows. appendRow() and appendReadRow() each add
 * one z:row that holds only the non-null values, appendMarkup() adds the wrapping elements, and
 * finish() closes rs:data and the root. Calls therefore go in that order: construction, then rows
 * and markup, then finish().
 */
#include "RowsetXmlStream.h"

#include "core/data/LoadedValues.h"
#include "core/data/web/RowsetValueText.h"
#include "core/data/web/RowsetXml.h"
#include "core/data/web/RowsetXmlParts.h"

#include <QXmlStreamWriter>

namespace tess {

using namespace RowsetXml::parts;

namespace {

// The root element, its namespaces and the schema, then the start of
// rs:data, byte for byte as writeHead() and the XML writer give them; false
// (and nothing written) where a name holds a character below U+0020, which
// is left to the XML writer.
bool appendHead(std::string &out, const QVector<FieldInfo> &fields, const QStringList &attrNames)
{
    // Every name, base table and base column is checked before anything is appended, so a refusal
    // leaves `out` empty for the fallback path.
    for (const FieldInfo &f : fields)
        for (const QString *text : {&f.name, &f.baseTable, &f.baseColumn})
            for (QChar c : *text)
                if (c.unicode() < 0x20)
                    return false;
    // Each attribute value is escaped by RowsetValueText as a Text value, the same routine the row
    // values use.
    const auto attribute = [&out](const char *name, const QString &value) {
        out += ' ';
        out += name;
        out += "=\"";
        RowsetValueText::appendAttribute(out, value, FieldType::Text);
        out += '"';
    };
    out += "<xml xmlns:s=\"" + kNsS.toStdString() + "\" xmlns:dt=\"" + kNsDt.toStdString() + "\" xmlns:rs=\""
        + kNsRs.toStdString() + "\" xmlns:z=\"" + kNsZ.toStdString() + "\" xmlns:tess=\"" + kNsTess.toStdString()
        + "\"><s:Schema id=\"RowsetSchema\"><s:ElementType name=\"row\" content=\"eltOnly\" rs:updatable=\"true\">";
    // There is one s:AttributeType per field, numbered from 1, so the field at position 0 gets
    // rs:number="1". rs:name is written only when attributeNames() had to replace the field's own
    // name.
    for (int c = 0; c < fields.size(); ++c) {
        const FieldInfo &f = fields[c];
        const QString &attr = attrNames[c];
        out += "<s:AttributeType";
        attribute("name", attr);
        if (attr != f.name)
            attribute("rs:name", f.name);
        out += " rs:number=\"" + std::to_string(c + 1) + '"';
        if (!f.baseTable.isEmpty())
            attribute("rs:basetable", f.baseTable);
        if (!f.baseColumn.isEmpty())
            attribute("rs:basecolumn", f.baseColumn);
        if (f.isKey)
            out += " rs:keycolumn=\"true\"";
        if (f.isAutoIncrement)
            out += " rs:autoincrement=\"true\"";
        // A Memo field also carries rs:long, so the reader's typeCode(name, isLong) can tell it
        // apart from the type name alone.
        out += "><s:datatype dt:type=\"" + RowsetXml::typeName(f.type).toStdString() + '"';
        if (f.type == FieldType::Memo)
            out += " rs:long=\"true\"";
        out += " rs:maybenull=\"true\"/></s:AttributeType>";
    }
    out += "<s:extends type=\"rs:rowbase\"/></s:ElementType></s:Schema><rs:data>";
    return true;
}

} // namespace

// The reservation is only a size hint: 256 bytes per expected row, 200 per field and 512 more. For
// example, 1000 rows and 10 fields reserve 256000 + 2000 + 512 = 258512 bytes, and longer
// documents simply grow the string.
RowsetXmlStream::RowsetXmlStream(const QVector<FieldInfo> &fields, size_t expectedRows)
    : m_attributeNames(RowsetXml::parts::attributeNames(fields))
{
    m_doc.reserve(expectedRows * 256 + size_t(fields.size()) * 200 + 512);
    if (!appendHead(m_doc, fields, m_attributeNames)) {
        QByteArray head;
        QXmlStreamWriter w(&head);
        w.setAutoFormatting(false);
        writeHead(w, fields);
        w.writeStartElement(kNsRs, QStringLiteral("data"));
        // Without this call the writer leaves `<rs:data` open for further attributes. With it, the
        // start tag is closed, so the rows appended as raw bytes land in its content.
        w.writeCharacters(QString()); // closes the start tag: the rows follow it
        m_doc.assign(head.constData(), size_t(head.size()));
    }
    // m_attributes and m_types are indexed by field position, so every column number given to
    // appendValue() must be below fields.size().
    for (int c = 0; c < fields.size(); ++c) {
        m_attributes << ' ' + m_attributeNames[c].toStdString() + "=\"";
        m_types << fields[c].type;
    }
}

void RowsetXmlStream::appendValue(const QVariant &v, int c, bool storedDates)
{
    m_doc += m_attributes[c];
    // Only in read rows, and only for a Date field held as text: appendStoredDate() tries to write
    // the stored text directly. When it declines, the value is converted to a date and written
    // through the general path.
    if (storedDates && m_types[c] == FieldType::Date && v.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(v.constData());
        if (!RowsetValueText::appendStoredDate(m_doc, text)) {
            QVariant converted = v;
            convertLoadedValue(converted, ValueConversion::Date);
            RowsetValueText::appendAttribute(m_doc, converted, m_types[c]);
        }
    } else {
        RowsetValueText::appendAttribute(m_doc, v, m_types[c]);
    }
    m_doc += '"';
}

void RowsetXmlStream::appendRow(const QVector<QVariant> &values, const QVector<bool> *onlyColumns, const QString &nulls)
{
    m_doc += "<z:row";
    // Values beyond the field count are ignored. A null value is left out, since an absent
    // attribute means NULL, and so is any column that `onlyColumns` marks false.
    for (int c = 0; c < values.size() && c < m_attributes.size(); ++c) {
        const QVariant &v = values[c];
        if (!v.isNull() && !(onlyColumns && !(*onlyColumns)[c]))
            appendValue(v, c, false);
    }
    // `nulls` is written escaped as text, as it is given.
    if (!nulls.isEmpty()) {
        m_doc += " tess:null=\"";
        RowsetValueText::appendAttribute(m_doc, nulls, FieldType::Text);
        m_doc += '"';
    }
    m_doc += "/>";
}

// `values` must hold at least one value per field, because the loop reads m_attributes.size()
// entries without a bound of its own.
void RowsetXmlStream::appendReadRow(const QVariant *values)
{
    m_doc += "<z:row";
    for (int c = 0; c < m_attributes.size(); ++c) {
        if (!values[c].isNull())
            appendValue(values[c], c, true);
    }
    m_doc += "/>";
}

QByteArray RowsetXmlStream::finish()
{
    // The document is copied out of m_doc into a QByteArray.
    m_doc += "</rs:data></xml>\n"; // as the general writer ends a document
    return QByteArray(m_doc.data(), qsizetype(m_doc.size()));
}

} // namespace tess
