#pragma once

#include "core/data/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QXmlStreamWriter;

// What the rowset XML's writers and reader share; not for other callers.
namespace tess::RowsetXml::parts {

inline const QString kNsS = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
inline const QString kNsDt = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
inline const QString kNsRs = QStringLiteral("urn:schemas-microsoft-com:rowset");
inline const QString kNsZ = QStringLiteral("#RowsetSchema");
inline const QString kNsTess = QStringLiteral("urn:tessarine:rowset");

// Attribute names of the rows: a field's own name where it is a valid XML
// name and not taken, else "c" + its position (with a suffix while that is
// taken too).
QStringList attributeNames(const QVector<FieldInfo> &fields);

// The root element with its namespaces and the schema, through the XML
// writer; the rows' attribute names.
QStringList writeHead(QXmlStreamWriter &w, const QVector<FieldInfo> &fields);

// What an update row carries: `changed` marks the columns with a new
// value, `nulls` names those changed to null (its tess:null attribute).
void updatedColumns(const QVector<QVariant> &orig, const QVector<QVariant> &values, const QStringList &attrNames,
                    QVector<bool> *changed, QStringList *nulls);

} // namespace tess::RowsetXml::parts
