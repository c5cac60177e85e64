// A journal written as the program writes it, with its tail damaged the
// ways a crash or a power loss leaves a log: the input chooses the base,
// the edits and the damage. Recovery must give the text of every edit
// before the damaged record, however it was damaged.
//
// Input: a byte for the damage kind, two for where it falls, then the
// base's length and text, then records: a byte for how many edits (one is
// an edit's record, more a step's), then edits of three bytes each
// (position, removed, added length) followed by the added text's bytes.

#include "core/session/Journal.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Letters, a line break now and then, and kanji: what documents hold.
    std::u16string text(std::size_t length)
    {
        std::u16string text;
        for (std::size_t i = 0; i < length && !empty(); ++i) {
            const std::uint8_t b = byte();
            text += b < 16 ? std::u16string(u"\r\n") : b < 128 ? std::u16string(1, char16_t(u'a' + b % 26))
                                                                 : std::u16string(1, char16_t(u'一' + b));
        }
        return text;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

enum class Damage { CutShort, ZerosAfter, LastZeroed, ByteFlipped, Count };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const auto damage = static_cast<Damage>(input.byte() % static_cast<int>(Damage::Count));
    const std::size_t where = input.byte() | input.byte() << 8;
    std::u16string text = input.text(input.byte() * 4);
    nolva::JournalHeader header;
    const std::string base = nolva::journalBaseContent(header, text);

    std::string log;
    std::size_t lastRecordAt = 0;
    std::u16string beforeLast = text;
    std::size_t edits = 0;
    std::size_t editsBeforeLast = 0;
    std::size_t records = 0;
    while (!input.empty()) {
        const std::size_t count = 1 + input.byte() % 4;
        beforeLast = text;
        lastRecordAt = log.size();
        editsBeforeLast = edits;
        nolva::JournalStepRecord step(static_cast<std::int64_t>(records), count);
        for (std::size_t i = 0; i < count; ++i) {
            nolva::JournalEdit edit;
            edit.typedAtMs = static_cast<std::int64_t>(records);
            edit.position = input.byte() % (text.size() + 1);
            edit.removed = input.byte() % (text.size() - edit.position + 1);
            edit.added = input.text(input.byte() % 64);
            if (count == 1)
                log += nolva::journalEditRecord(edit);
            else
                step.add(edit.position, edit.removed, edit.added);
            text.replace(edit.position, edit.removed, edit.added);
            ++edits;
        }
        if (count > 1)
            log += step.finish();
        ++records;
    }
    if (edits == 0)
        return 0;

    const std::size_t lastSize = log.size() - lastRecordAt;
    std::u16string expected = beforeLast;
    std::size_t expectedEdits = editsBeforeLast;
    switch (damage) {
    case Damage::CutShort:
        log.resize(lastRecordAt + where % lastSize);
        break;
    case Damage::ZerosAfter:
        log.append(1 + where % 8192, '\0');
        expected = text;
        expectedEdits = edits;
        break;
    case Damage::LastZeroed:
        log.replace(lastRecordAt, lastSize, lastSize, '\0');
        break;
    case Damage::ByteFlipped:
        log[lastRecordAt + where % lastSize] ^= static_cast<char>(1 << (where >> 13));
        break;
    case Damage::Count:
        break;
    }
    const nolva::JournalRecovery recovery = nolva::recoverJournal(base, log);
    if (!recovery.journal || recovery.journal->text != expected || recovery.journal->editCount != expectedEdits)
        std::abort();
    // Only a flipped byte is damage to report; what a crash leaves is not.
    if (recovery.damage && damage != Damage::ByteFlipped)
        std::abort();
    return 0;
}
