// The session file's parser on any bytes: no crash; and the documents it
// reads, written back with the writer, are read again the same.

#include "core/session/SessionFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const nolva::RestorePlan plan = nolva::planRestore(std::string_view(reinterpret_cast<const char *>(data), size));
    std::vector<nolva::DocumentRecord> records;
    for (const nolva::RestoreStep &step : plan.steps) {
        if (const auto *open = std::get_if<nolva::OpenDocument>(&step))
            records.push_back({open->slot, open->path, open->encodingIndex & 3, open->line});
    }
    const nolva::RestorePlan again = nolva::planRestore(nolva::sessionFileContent({1, 2, 3, 4}, records));
    if (again.error)
        std::abort();
    std::size_t next = 0;
    for (const nolva::RestoreStep &step : again.steps) {
        const auto *open = std::get_if<nolva::OpenDocument>(&step);
        if (!open)
            continue;
        while (next < records.size() && !nolva::sessionCanRecordPath(records[next].path))
            ++next; // left out by the writer
        if (next == records.size() || open->path != records[next].path || open->line != records[next].line ||
            open->encodingIndex != records[next].encodingIndex)
            std::abort();
        ++next;
    }
    return 0;
}
