// The encoding ledger's reader on any bytes: no crash; and what it reads,
// written again, is read again the same.

#include "core/session/EncodingLedger.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto entries = nolva::parseEncodingLedger(std::string_view(reinterpret_cast<const char *>(data), size));
    if (nolva::parseEncodingLedger(nolva::encodingLedgerContent(entries)) != entries)
        std::abort();
    return 0;
}
