#pragma once

#include "core/document/TextTree.h"
#include "core/session/WordChecksum.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nolva {

// What the file of a slot looked like when the slot's text was last the
// file's, so that a recovery can tell whether the file changed since.
struct JournalFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::optional<std::uint64_t> contentHash;

    bool operator==(const JournalFileStamp &) const = default;
};

// The slot a journal belongs to, and the file its text came from.
struct JournalHeader {
    char slot = 'A';         // 'A' or 'B'
    std::string path;        // UTF-8; empty when the slot has no file
    int encodingIndex = 3;   // the encoding the file's bytes are in
    JournalFileStamp stamp;

    bool operator==(const JournalHeader &) const = default;
};

// One edit of the text: `removed` code units at `position` replaced by
// `added`, made at `typedAtMs` (milliseconds since the epoch).
struct JournalEdit {
    std::int64_t typedAtMs = 0;
    std::uint64_t position = 0;
    std::uint64_t removed = 0;
    std::u16string added;

    bool operator==(const JournalEdit &) const = default;
};

// A slot's unsaved text is kept as two files: the base, its text when it
// was last the file's, written once; and the log of the edits since,
// appended record by record, so that journaling an edit costs the edit's
// size, not the document's.
std::string journalBaseContent(const JournalHeader &header, std::u16string_view text);
// The same a piece at a time, straight from a document's tree, so that a
// big text is never held twice: `put` gets the bytes in order.
void writeJournalBase(const JournalHeader &header, const TextTree &text,
                      const std::function<void(std::string_view)> &put);

// A base that names the file its text was read from, and the bytes it
// read, in place of holding the text: it costs its header where a whole
// base costs the document. It is good while the file holds those bytes,
// which a recovery reads in the header's encoding.
struct JournalFileBase {
    JournalHeader header;
    SummedBytes fileBytes;
    std::uint64_t textLength = 0; // of the text the bytes read as

    bool operator==(const JournalFileBase &) const = default;
};
std::string journalFileBaseContent(const JournalFileBase &base);
// None for a base of another kind, or one that does not read whole.
std::optional<JournalFileBase> readJournalFileBase(std::string_view base);

std::string journalEditRecord(const JournalEdit &edit);

// Edits made as one step (a Replace All), in one record that a recovery
// replays whole or not at all: its size is the edits', not the stretch
// they lie in. Each edit's position counts in the text the edits before
// it left; every edit's `typedAtMs` is the step's.
class JournalStepRecord
{
public:
    JournalStepRecord(std::int64_t typedAtMs, std::size_t editCount);
    void add(std::uint64_t position, std::uint64_t removed, std::u16string_view added);
    // The record, once all `editCount` edits are added.
    std::string finish();

private:
    std::string m_record;
};

struct RecoveredJournal {
    JournalHeader header;
    std::u16string text;
    std::int64_t typedAtMs = 0; // of the last edit applied
    std::size_t editCount = 0;
};

enum class JournalDamage { BadBase, BadEdit };

struct JournalRecovery {
    std::optional<RecoveredJournal> journal; // none when the base is damaged
    std::optional<JournalDamage> damage;     // with a journal: the log ended at a damaged record
};

// The base with every whole edit of the log applied. A record cut short
// at the log's end, or zeros after the last record (what a power loss can
// leave), end the log. A base that is not one is damage, and so is a
// record that does not read or does not fit the text: the log ends there
// and the edits before it are the text.
JournalRecovery recoverJournal(std::string_view base, std::string_view log);
// The same for a base that names its file: its header, and the text read
// from the file once it was found to hold the bytes the base names.
JournalRecovery recoverJournal(JournalHeader header, TextTree text, std::string_view log);

} // namespace nolva
