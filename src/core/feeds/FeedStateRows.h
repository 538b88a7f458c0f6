#pragma once

#include "FeedTokenStore.h"

#include "core/data/Recordset.h"

namespace tess {

// A FeedState as the one row the feed settings page answers with (the web
// database's rowset form): UserKey, Exists, Made, Birthdays, Token.
namespace FeedStateRows {
void write(int userKey, const FeedState &state, Recordset *rs);
// From the first row of `rs`; false when it has none or lacks a column.
bool read(const Recordset &rs, FeedState *out);
} // namespace FeedStateRows

} // namespace tess
