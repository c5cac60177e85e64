#include "core/text/LineBreaks.h"

namespace nolva {

std::u16string normaliseLineBreaks(std::u16string text)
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
    if (lonely == 0)
        return text;

    std::u16string result;
    result.reserve(text.size() + lonely);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            result += u"\r\n";
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace nolva
