/*
 * Fuzzes the rowset XML reader: for input it accepts, every cell of every row is read, the
 * recordset is written back out, and the program traps unless that output reads again with the
 * same field and row counts.
 */
#include "core/data/Recordset.h"
#include "core/data/web/RowsetXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    tess::Recordset rs;
    if (!tess::RowsetXml::read(xml, rs))
        return 0;
    // Whatever was accepted must be usable: walk it, then round-trip it.
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        for (int c = 0; c < rs.fieldCount(); ++c)
            (void)rs.value(c);
    }
    tess::Recordset again;
    if (!tess::RowsetXml::read(tess::RowsetXml::write(rs), again))
        __builtin_trap();
    if (again.fieldCount() != rs.fieldCount() || again.rows().size() != rs.rows().size())
        __builtin_trap();
    return 0;
}
