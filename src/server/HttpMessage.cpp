/*
 * Lookup helpers for the request and response structs. Header names are compared without regard to
 * ASCII case and query names exactly, and each lookup scans in order and stops at the first match.
 */
#include "HttpMessage.h"

#include "DeferredAnswer.h"

#include <strings.h>

namespace tess {

namespace {
bool sameName(const std::string &a, const std::string &b)
{
    // Equal lengths are checked first, so strncasecmp over a.size() compares the whole of both
    // names.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
} // namespace

std::string HttpRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        // Returns the first matching header even when the name repeats.
        if (sameName(key, name))
            return value;
    }
    return {};
}

bool HttpRequest::hasParam(const std::string &name) const
{
    for (const auto &item : query) {
        if (item.first == name)
            return true;
    }
    return false;
}

std::string HttpRequest::param(const std::string &name) const
{
    for (const auto &[key, value] : query) {
        if (key == name)
            return value;
    }
    return {};
}

void HttpResponse::setHeader(const std::string &name, const std::string &value)
{
    for (auto &item : headers) {
        if (sameName(item.first, name)) {
            item.second = value;
            return;
        }
    }
    // A new name is appended. An existing one, in any case, gets the new value but keeps its
    // original spelling.
    headers.emplace_back(name, value);
}

bool HttpResponse::hasHeader(const std::string &name) const
{
    for (const auto &item : headers) {
        if (sameName(item.first, name))
            return true;
    }
    return false;
}

std::shared_ptr<DeferredAnswer> HttpResponse::defer()
{
    // Replaces any earlier deferred answer; the caller keeps the shared handle to answer through
    // later.
    deferred = std::make_shared<DeferredAnswer>();
    return deferred;
}

} // namespace tess
