#include "core/text/LineBreaks.h"

namespace nolva {

std::size_t loneBreakCount(std::u16string_view text)
{
    std::size_t lonely = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            else
                ++lonely;
        } else if (text[i] == u'\n') {
            ++lonely;
        }
    }
    return lonely;
}

void makeBreaksCrLf(char16_t *text, std::size_t length, std::size_t lonely)
{
    // From the end, so that no unit is overwritten before it is read: the
    // write position stays `lonely` units ahead until the last break.
    std::size_t read = length, write = length + lonely;
    while (read > 0 && write > read) {
        const char16_t c = text[--read];
        if (c == u'\n' || c == u'\r') {
            if (c == u'\n' && read > 0 && text[read - 1] == u'\r')
                --read;
            text[--write] = u'\n';
            text[--write] = u'\r';
        } else {
            text[--write] = c;
        }
    }
}

} // namespace nolva
