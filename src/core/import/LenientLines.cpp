/*
 * Removes runs of blank lines that fall between a line and a continuation line (one starting with
 * a space or tab), so a folded header line split by stray blank lines is joined again. All other
 * lines are copied unchanged, line endings included.
 */
#include "LenientLines.h"

#include <cstring>

namespace tess {

namespace {

bool isBlank(const char *begin, const char *end)
{
    for (const char *p = begin; p != end; ++p) {
        if (*p != '\r' && *p != ' ' && *p != '\t')
            return false;
    }
    return true;
}

bool isContinuation(const char *begin, const char *end)
{
    return begin != end && (*begin == ' ' || *begin == '\t');
}

} // namespace

QByteArray withoutBlankLinesInFolds(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    const char *p = data.constData();
    const char *const end = p + data.size();
    while (p != end) {
        const char *eol = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *next = eol ? eol + 1 : end;
        // Leading blank lines and a last line without a newline are never dropped; a line holding
        // only carriage returns, spaces and tabs counts as blank.
        if (eol && !out.isEmpty() && isBlank(p, eol)) {
            // Skip the run of blank lines when a continuation follows it.
            const char *q = next;
            while (q != end) {
                const char *qeol = static_cast<const char *>(memchr(q, '\n', size_t(end - q)));
                if (!qeol || !isBlank(q, qeol))
                    break;
                q = qeol + 1;
            }
            const char *qeol = q == end ? end : static_cast<const char *>(memchr(q, '\n', size_t(end - q)));
            // When the next non-blank line is no continuation, the run is kept: the blank line is
            // copied and the next one is tested the same way. "A\n\n X\n" becomes "A\n X\n".
            if (isContinuation(q, qeol ? qeol : end) && !isBlank(q, qeol ? qeol : end)) {
                p = q;
                continue;
            }
        }
        out.append(p, next - p);
        p = next;
    }
    return out;
}

} // namespace tess
