/*
 * Prefixes each regular-expression metacharacter with a backslash, so "/a.b" becomes "/a\.b".
 */
#include "RoutePattern.h"

#include <cstring>

namespace tess::RoutePattern {

std::string escaped(const std::string &literal)
{
    std::string out;
    out.reserve(literal.size() * 2);
    for (const char c : literal) {
        // strchr would find the string terminator for '\0', so it is excluded.
        if (c != '\0' && std::strchr("\\^$.|?*+()[]{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

std::string page(const std::string &basePath, const std::string &page) { return escaped(basePath + page); }

} // namespace tess::RoutePattern
