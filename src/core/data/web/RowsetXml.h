#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QByteArray>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace tess {

// The XML persistence format of recordsets that the web database speaks:
// a rowset schema (s:ElementType with one s:AttributeType per field) and an
// rs:data section with z:row rows, pending rows in rs:insert, rs:update
// (rs:original + changed values) and rs:delete.
//
// NULL is an absent attribute. An update that sets a field to NULL cannot
// say so by absence (absent means "unchanged" there), so the changed row of
// an rs:update carries the attribute tess:null (namespace
// "urn:tessarine:rowset") with the space-separated attribute names of the
// fields set to NULL.
namespace RowsetXml {

enum class Rows { All, PendingOnly };

QByteArray write(const Recordset &rs, Rows rows = Rows::All);

// Replaces `rs` with what the document holds; rows keep their pending
// states and originals. On malformed input returns a failure and leaves
// `rs` closed. Never crashes or loops on any input.
DataStatus read(const QByteArray &xml, Recordset &rs);

// The same inside a larger document (several rowsets in one request): write
// puts one rowset element at the writer's position; read expects the reader
// on that element's start and leaves it on its end.
void write(QXmlStreamWriter &writer, const Recordset &rs, Rows rows = Rows::All);
DataStatus read(QXmlStreamReader &reader, Recordset &rs);

// Type name of the dt:type attribute for a field type code, and back.
QString typeName(int typeCode);
int typeCode(const QString &typeName, bool isLong);

} // namespace RowsetXml
} // namespace tess
