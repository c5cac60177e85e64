#pragma once

#include <cstdint>

namespace nolva {

// A place in a document's text or a length of it (UTF-16 code units, every
// line break two), a line or a display row: one signed type for the
// document as its views and the program see it, so that the difference of
// two places is a number like any other.
using TextPosition = std::int64_t;

} // namespace nolva
