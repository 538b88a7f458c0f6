#pragma once

#include <string>

namespace tess::RoutePattern {

// The HTTP library's routes are regular expressions: the base path (from
// the command line) is escaped so it matches itself only, and a path such
// as "/a(b/" cannot stop the server.
std::string page(const std::string &basePath, const std::string &page);
std::string escaped(const std::string &literal);

} // namespace tess::RoutePattern
