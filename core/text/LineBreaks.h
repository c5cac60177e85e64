#pragma once

#include <string>

namespace nolva {

// Makes every line break CR LF: CR LF stays, a lone LF or a lone CR
// becomes CR LF. Takes the text by value so that a text already in this
// form is handed back without a copy.
std::u16string normaliseLineBreaks(std::u16string text);

} // namespace nolva
