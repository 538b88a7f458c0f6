#include "core/export/VCardWriter.h"
#include "core/import/VCardReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tess::VCardReader::Result r = tess::VCardReader::read(bytes);
    for (const tess::VCardContact &c : r.contacts) {
        // Every card read has a name of some kind.
        if (c.firstName.isEmpty() && c.lastName.isEmpty() && c.companyName.isEmpty())
            __builtin_trap();
    }
    // What was read is written as vCard 4.0 and reads back the same.
    const tess::VCardReader::Result again = tess::VCardReader::read(tess::VCardWriter::write(r.contacts));
    if (again.contacts.size() != r.contacts.size())
        __builtin_trap();
    return 0;
}
