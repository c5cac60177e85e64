// The journal's reader on any bytes, split into a base and a log (the
// first two bytes give the base's length): no crash; a journal it recovers,
// written again as a base, is recovered the same; and a base that names
// its file, read from the same bytes and written again, reads the same.

#include "core/session/Journal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 2, size - 2);
    const std::size_t split = std::min<std::size_t>(data[0] | data[1] << 8, bytes.size());
    const auto recovery = nolva::recoverJournal(bytes.substr(0, split), bytes.substr(split));
    if (recovery.journal) {
        const auto again = nolva::recoverJournal(
            nolva::journalBaseContent(recovery.journal->header, recovery.journal->text), {});
        if (!again.journal || again.journal->text != recovery.journal->text ||
            !(again.journal->header == recovery.journal->header))
            std::abort();
    }
    const std::string_view base = bytes.substr(0, split);
    if (const auto named = nolva::readJournalFileBase(base);
        named && nolva::readJournalFileBase(nolva::journalFileBaseContent(*named)) != named)
        std::abort();
    return 0;
}
