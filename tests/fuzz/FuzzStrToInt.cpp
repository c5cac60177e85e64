// strToInt on any text: no crash; whatever it reads, intToStr writes back
// so that it reads the same; a plain decimal text reads as its value.

#include "core/text/IntegerText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::optional<std::int32_t> value = nolva::strToInt(text);
    if (value && nolva::strToInt(nolva::intToStr(*value)) != value)
        std::abort();

    // The same bytes as a plain decimal number, if they are one.
    std::string digits(reinterpret_cast<const char *>(data), std::min<std::size_t>(size, 12));
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
        const long long expected = std::stoll(digits);
        const std::optional<std::int32_t> read = nolva::strToInt(std::u16string(digits.begin(), digits.end()));
        if (expected <= INT32_MAX ? read != std::optional<std::int32_t>(static_cast<std::int32_t>(expected))
                                  : read.has_value())
            std::abort();
    }
    return 0;
}
