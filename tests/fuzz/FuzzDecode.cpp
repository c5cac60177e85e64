// Decoding any bytes in any of the four encodings: no crash; a file's text
// is the codec's text with every line break made CR LF; and a text that was
// decoded comes back unchanged from encoding and decoding again.

#include "core/text/TextCodec.h"
#include "core/text/TextFile.h"

#include "FlatTextFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Every CR LF, lone CR and lone LF made CR LF, one unit at a time.
std::u16string withCrLfBreaks(const std::u16string &text)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            result += u"\r\n";
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const nolva::Encoding encoding = nolva::encodingFromIndex(data[0] % 4);
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);

    std::u16string fileText;
    const bool read = nolva::oracle::decodeTextFile(bytes, encoding, fileText).has_value();
    const std::optional<std::u16string> text = nolva::oracle::decodeText(nolva::withoutByteOrderMark(bytes, encoding), encoding);
    if (read != text.has_value() || (read && fileText != withCrLfBreaks(*text)))
        std::abort();
    if (!text)
        return 0;
    const std::optional<std::u16string> again = nolva::oracle::decodeText(nolva::encodeText(*text, encoding), encoding);
    if (!again || *again != *text)
        std::abort();
    return 0;
}
