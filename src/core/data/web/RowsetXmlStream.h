#pragma once

#include "core/data/Recordset.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include <string>

namespace tess {

// One rowset document written straight into bytes, byte for byte as the
// XML writer would write it (which spends several times as long): the
// head from the fields, then the rows as they come, then the end. A
// getdata answer streams the engine's rows through it, with no recordset
// in between.
class RowsetXmlStream
{
public:
    explicit RowsetXmlStream(const QVector<FieldInfo> &fields, size_t expectedRows = 0);

    const QStringList &attributeNames() const { return m_attributeNames; }

    // A z:row of the non-null values (those of `onlyColumns` where given);
    // `nulls`, not empty, become its tess:null attribute.
    void appendRow(const QVector<QVariant> &values, const QVector<bool> *onlyColumns = nullptr,
                   const QString &nulls = QString());
    // A z:row of a row as the engine gave it, one value per field; a date
    // may still be the text SQLite stores.
    void appendReadRow(const QVariant *values);
    // Markup around rows (rs:insert, rs:update...), as it stands.
    void appendMarkup(const char *markup) { m_doc += markup; }

    size_t size() const { return m_doc.size(); }
    // The document, ended.
    QByteArray finish();

private:
    void appendValue(const QVariant &value, int column, bool storedDates);

    std::string m_doc;
    QStringList m_attributeNames;
    QVector<std::string> m_attributes; // each field's ` name="`
    QVector<int> m_types;
};

} // namespace tess
