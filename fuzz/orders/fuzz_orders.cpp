/*
 * Splits the input into a first line taken as the delimiter, a second as the alternative and the
 * rest as the body, checks which delimiter the parser chooses, then parses the body both one pair
 * per line and across lines and applies a mapping of every key to every field.
 */
#include "core/import/OrderFields.h"
#include "core/import/OrderParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString delimiter = text.section(QLatin1Char('\n'), 0, 0);
    const QString alternative = text.section(QLatin1Char('\n'), 1, 1);
    const QString body = text.section(QLatin1Char('\n'), 2);
    const QString chosen = tess::OrderParser::chooseDelimiter(body, delimiter, alternative);
    if (chosen != delimiter && chosen != alternative && !(alternative.isEmpty() && chosen == delimiter))
        __builtin_trap();
    for (const bool multiLine : {false, true}) {
        const tess::OrderPairs pairs = tess::OrderParser::parseLines(body, chosen, multiLine);
        // Every key may be mapped to every destination.
        QVector<tess::OrderMapping> mapping;
        for (const auto &pair : pairs) {
            for (const tess::OrderField &f : tess::OrderFields::all())
                mapping.append({pair.first, f.caption, f.code});
            // Stops adding keys once the mapping passes 400 entries, checked after each key's
            // fields.
            if (mapping.size() > 400)
                break;
        }
        (void)tess::OrderParser::apply(pairs, mapping);
    }
    return 0;
}
