#pragma once

namespace tess {

// Waits `seconds` while the user interface keeps answering. Measured on a
// monotonic clock, so a wait across midnight or a clock change ends on time.
void waitSeconds(double seconds);

} // namespace tess
