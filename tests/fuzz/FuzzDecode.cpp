// Decoding any bytes in any of the four encodings: no crash, and a text
// that was decoded comes back unchanged from encoding and decoding again.

#include "core/text/TextCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const nolva::Encoding encoding = nolva::encodingFromIndex(data[0] % 4);
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::optional<std::u16string> text = nolva::decodeText(bytes, encoding);
    if (!text)
        return 0;
    const std::optional<std::u16string> again = nolva::decodeText(nolva::encodeText(*text, encoding), encoding);
    if (!again || *again != *text)
        std::abort();
    return 0;
}
