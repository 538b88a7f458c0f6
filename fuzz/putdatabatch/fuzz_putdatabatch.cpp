#include "core/data/Recordset.h"
#include "core/data/web/PutDataBatch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    std::vector<tess::Recordset> sets;
    if (!tess::PutDataBatch::read(body, &sets, 16))
        return 0;
    // Only pending rows travel, so a round trip keeps the rowsets and their
    // fields; it must never be refused.
    std::vector<const tess::Recordset *> pointers;
    for (const tess::Recordset &rs : sets)
        pointers.push_back(&rs);
    std::vector<tess::Recordset> again;
    if (!tess::PutDataBatch::read(tess::PutDataBatch::write(pointers), &again, 16))
        __builtin_trap();
    if (again.size() != sets.size())
        __builtin_trap();
    for (size_t i = 0; i < sets.size(); ++i) {
        if (again[i].fieldCount() != sets[i].fieldCount())
            __builtin_trap();
    }
    return 0;
}
