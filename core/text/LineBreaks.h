#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace nolva {

// How many line breaks of the text are a lone CR or a lone LF.
std::size_t loneBreakCount(std::u16string_view text);

// Makes every line break of `text[0, length)` CR LF, in place and from the
// end: the buffer has room for length + lonely units, `lonely` being
// loneBreakCount() of the text.
void makeBreaksCrLf(char16_t *text, std::size_t length, std::size_t lonely);

// Makes every line break CR LF: CR LF stays, a lone LF or a lone CR becomes
// CR LF. The buffer (std::u16string, QString) is only touched, and so only
// copied when shared, if a break changes.
template <class Buffer>
void normaliseLineBreaks(Buffer &text)
{
    const auto length = static_cast<std::size_t>(text.size());
    const std::size_t lonely =
        loneBreakCount({reinterpret_cast<const char16_t *>(std::as_const(text).data()), length});
    if (lonely == 0)
        return;
    text.resize(static_cast<decltype(text.size())>(length + lonely));
    makeBreaksCrLf(reinterpret_cast<char16_t *>(text.data()), length, lonely);
}

} // namespace nolva
