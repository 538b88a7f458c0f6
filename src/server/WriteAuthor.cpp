/*
 * Accepts a client's origin mark only when it is at most 32 lowercase hex digits; anything else,
 * uppercase included, gives an empty string.
 */
#include "WriteAuthor.h"

namespace tess {

QString WriteAuthor::checkedOrigin(const std::string &sent)
{
    if (sent.size() > 32)
        return {};
    for (char c : sent) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    return QString::fromStdString(sent);
}

} // namespace tess
