#include "core/text/LineBreaks.h"

#include <cstring>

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
    // write position stays ahead until the last lone break is passed. The
    // text between breaks moves in one piece.
    std::size_t read = length, write = length + lonely;
    while (write > read) {
        std::size_t start = read;
        while (start > 0 && text[start - 1] != u'\n' && text[start - 1] != u'\r')
            --start;
        write -= read - start;
        std::memmove(text + write, text + start, (read - start) * sizeof(char16_t));
        read = start;
        if (read == 0)
            break;
        if (text[--read] == u'\n' && read > 0 && text[read - 1] == u'\r')
            --read;
        text[--write] = u'\n';
        text[--write] = u'\r';
    }
}

} // namespace nolva
