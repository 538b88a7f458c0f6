/*
 * Builds and takes apart the body of a putdata request that carries one or more rowsets. `write`
 * puts a namespaced batch root around each rowset's pending rows, as RowsetXml writes them. `read`
 * first asks `isBatch`: a plain body goes whole to RowsetXml::read, while a batch is walked token
 * by token with a depth count, and each rowset element is handed to RowsetXml::read on the same
 * stream reader. On every failure path the output vector is cleared, so callers get all rowsets or
 * none.
 */
#include "PutDataBatch.h"

#include "RowsetXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tess::PutDataBatch {

namespace {

// Only batch bodies are checked against this limit of 512 MiB; a one-rowset body goes to
// RowsetXml::read unchecked here.
constexpr qint64 kMaxBodyBytes = 512ll * 1024 * 1024;

// Every structural fault in a batch is reported under the BadCriteria code, with the text saying
// what was wrong.
DataStatus malformed(const QString &text) { return DataStatus::failure(DataErrorCode::BadCriteria, text); }

} // namespace

QString namespaceUri() { return QStringLiteral("urn:tessarine:putdata"); }

QByteArray write(const std::vector<const Recordset *> &sets)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    w.writeStartDocument();
    // A prefix, not a default namespace: the rowsets' own elements stay in
    // no namespace, as in a one-rowset body.
    w.writeNamespace(namespaceUri(), QStringLiteral("tp"));
    w.writeStartElement(namespaceUri(), QStringLiteral("batch"));
    // `read` does not use this count; it counts the rowset elements itself against `maxRowsets`.
    w.writeAttribute(QStringLiteral("rowsets"), QString::number(sets.size()));
    for (const Recordset *rs : sets)
        RowsetXml::write(w, *rs, RowsetXml::Rows::PendingOnly);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool isBatch(const QByteArray &body)
{
    QXmlStreamReader r(body);
    while (!r.atEnd()) {
        // Only the first start element decides. A body with no element at all gives false, so
        // `read` treats it as one rowset and leaves the error to RowsetXml::read.
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.name() == u"batch" && r.namespaceUri() == namespaceUri();
    }
    return false;
}

DataStatus read(const QByteArray &body, std::vector<Recordset> *sets, int maxRowsets)
{
    sets->clear();
    if (!isBatch(body)) {
        Recordset rs;
        const DataStatus s = RowsetXml::read(body, rs);
        if (s)
            sets->push_back(std::move(rs));
        return s;
    }
    if (body.size() > kMaxBodyBytes)
        return malformed(QStringLiteral("The request is too large."));
    QXmlStreamReader r(body);
    // Depth 1 is the batch element and depth 2 a rowset's root; anything deeper would already have
    // been consumed by RowsetXml::read.
    int depth = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1)
                continue; // the batch element
            if (depth != 2 || r.name() != u"xml" || !r.namespaceUri().isEmpty()) {
                sets->clear();
                return malformed(QStringLiteral("A batch holds rowsets only (found \"%1\").").arg(r.name()));
            }
            // Checked before the rowset is parsed: with the default of 1000, the 1001st rowset
            // element fails without being read.
            if (int(sets->size()) >= maxRowsets) {
                sets->clear();
                return malformed(QStringLiteral("A batch holds at most %1 rowsets.").arg(maxRowsets));
            }
            Recordset rs;
            const DataStatus s = RowsetXml::read(r, rs);
            if (!s) {
                // The position is 1-based: a fault in the third rowset is reported as "Rowset 3:
                // …" with the inner error's number kept.
                const size_t position = sets->size() + 1;
                sets->clear();
                return DataStatus::failure(s.number, QStringLiteral("Rowset %1: %2").arg(position).arg(s.description));
            }
            // RowsetXml::read consumed the rowset's end element, so this loop never sees it;
            // without this step the next rowset would stand at depth 3 and be refused.
            --depth; // the reader stands on the rowset's end
            sets->push_back(std::move(rs));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth > 0 && !r.isWhitespace()) {
            sets->clear();
            return malformed(QStringLiteral("A batch holds rowsets only."));
        }
    }
    // A reader error also ends the loop through atEnd, so it is checked here, after the loop, and
    // never reported as success.
    if (r.hasError()) {
        sets->clear();
        return malformed(QStringLiteral("The batch is not valid XML: %1 (line %2)").arg(r.errorString()).arg(r.lineNumber()));
    }
    return DataStatus::success();
}

} // namespace tess::PutDataBatch
