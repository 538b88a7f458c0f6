#pragma once

#include "core/data/Recordset.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <cstring>

#include <string>
#include <vector>

namespace tess {

// Reads the rows section of a rowset document (what follows the schema's
// end tag) straight from its bytes, in the exact form the rowset writer
// gives it: z:row rows in rs:data, pending rows in rs:insert,
// rs:update/rs:original and rs:delete, standard entities and character
// references, the root's own "rs", "z" and "tess" prefixes. This is where an
// answer's time goes, and a general XML reader spends most of it on
// namespaces and copies the rows never need.
//
// Anything outside that form (a comment, CDATA, another prefix, a
// declaration, an unknown field, a malformed or odd row) is not judged
// here: scan() answers false and the caller reads the whole document with
// the general reader, which gives the same rows or the precise error.
class RowsetDataScanner
{
public:
    // The rows' attribute names and the fields' type codes, by position.
    RowsetDataScanner(const QStringList &attributeNames, const QVector<int> &types);

    bool scan(const char *begin, const char *end, std::vector<Recordset::Row> *rows);

private:
    enum class Section { Plain, Insert, Delete };

    bool readRow(QVector<QVariant> *values, QVector<int> *nulls);
    bool readAttributeValue(const char **text, qsizetype *size);
    bool readNulls(const char *text, qsizetype size, QVector<int> *nulls) const;
    QVariant parseValue(int field, const char *text, qsizetype size, bool *ok);
    int fieldOf(const char *name, qsizetype size);
    template <size_t N>
    bool expect(const char (&literal)[N])
    {
        constexpr size_t n = N - 1;
        if (size_t(m_end - m_p) < n || memcmp(m_p, literal, n) != 0)
            return false;
        m_p += n;
        return true;
    }
    void skipSpace();

    QVector<QByteArray> m_names;
    QVector<int> m_types;
    int m_expected = 0;
    std::string m_decoded;
    std::vector<char> m_seen; // by field: the row gave it already
    // Each date field's values by their packed digits (see parseValue).
    std::vector<QHash<qint64, QVariant>> m_dates;
    const char *m_p = nullptr;
    const char *m_end = nullptr;
};

} // namespace tess
