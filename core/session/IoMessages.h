#pragma once

#include <string>

namespace nolva {

// The message for a failed operation on the session file, by the system's
// error number (errno).
std::u16string ioErrorMessage(int errorNumber);

} // namespace nolva
