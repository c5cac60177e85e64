#include "core/session/Journal.h"

#include "core/base/ContentHash.h"

#include <charconv>
#include <cstring>

namespace nolva {
namespace {

constexpr std::string_view baseMagic = "nolva-journal-base-1";
constexpr std::string_view editMagic = "E";

// Enough to tell a damaged record from a whole one.
std::uint64_t checksumOf(std::string_view bytes)
{
    return contentHash(bytes);
}

void addField(std::string &content, std::string_view field)
{
    content += field;
    content += '\0';
}

template <typename Number>
void addNumber(std::string &content, Number value)
{
    addField(content, std::to_string(value));
}

void addText(std::string &content, std::u16string_view text)
{
    addNumber(content, text.size());
    const std::size_t at = content.size();
    content.resize(at + text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        content[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
        content[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

void addChecksum(std::string &content, std::size_t from)
{
    addNumber(content, checksumOf(std::string_view(content).substr(from)));
}

// Reads fields from the front of a byte string; any misfit fails it.
class FieldReader
{
public:
    explicit FieldReader(std::string_view bytes) : m_bytes(bytes), m_start(bytes) {}

    bool field(std::string_view &value)
    {
        const std::size_t nul = m_bytes.find('\0');
        if (nul == std::string_view::npos) {
            m_ranOut = true;
            return false;
        }
        value = m_bytes.substr(0, nul);
        m_bytes.remove_prefix(nul + 1);
        return true;
    }

    template <typename Number>
    bool number(Number &value)
    {
        std::string_view text;
        if (!field(text) || text.empty())
            return false;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size();
    }

    bool text(std::u16string &value)
    {
        std::uint64_t length = 0;
        if (!number(length))
            return false;
        if (length > m_bytes.size() / 2) {
            m_ranOut = true;
            return false;
        }
        value.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            value[i] = static_cast<char16_t>(static_cast<unsigned char>(m_bytes[2 * i]) |
                                             static_cast<unsigned char>(m_bytes[2 * i + 1]) << 8);
        m_bytes.remove_prefix(length * 2);
        return true;
    }

    // The checksum of everything read since `mark`, as the next field.
    bool checksumMatches(std::size_t mark)
    {
        const std::string_view covered = m_start.substr(mark, consumed() - mark);
        std::uint64_t stored = 0;
        return number(stored) && stored == checksumOf(covered);
    }

    std::size_t consumed() const { return m_start.size() - m_bytes.size(); }
    bool atEnd() const { return m_bytes.empty(); }
    // A read failed for want of bytes, not for a wrong one.
    bool ranOut() const { return m_ranOut; }

private:
    bool m_ranOut = false;
    std::string_view m_bytes;
    std::string_view m_start;
};

bool readHeader(FieldReader &reader, JournalHeader &header)
{
    std::string_view magic, slot, path;
    int hasHash = 0, exists = 0;
    std::uint64_t hash = 0;
    JournalFileStamp &s = header.stamp;
    if (!reader.field(magic) || magic != baseMagic || !reader.field(slot) || slot.size() != 1 ||
        (slot[0] != 'A' && slot[0] != 'B') || !reader.field(path) || !reader.number(header.encodingIndex) ||
        header.encodingIndex < 0 || header.encodingIndex > 3 || !reader.number(exists) || !reader.number(s.device) ||
        !reader.number(s.inode) || !reader.number(s.size) || !reader.number(s.modifiedNs) ||
        !reader.number(s.changedNs) || !reader.number(hasHash) || !reader.number(hash))
        return false;
    header.slot = slot[0];
    header.path = std::string(path);
    s.exists = exists != 0;
    if (hasHash)
        s.contentHash = hash;
    return true;
}

} // namespace

std::string journalBaseContent(const JournalHeader &header, std::u16string_view text)
{
    std::string content;
    content.reserve(256 + header.path.size() + text.size() * 2);
    addField(content, baseMagic);
    addField(content, std::string_view(&header.slot, 1));
    addField(content, header.path);
    addNumber(content, header.encodingIndex);
    const JournalFileStamp &s = header.stamp;
    addNumber(content, s.exists ? 1 : 0);
    addNumber(content, s.device);
    addNumber(content, s.inode);
    addNumber(content, s.size);
    addNumber(content, s.modifiedNs);
    addNumber(content, s.changedNs);
    addNumber(content, s.contentHash ? 1 : 0);
    addNumber(content, s.contentHash.value_or(0));
    addText(content, text);
    addChecksum(content, 0);
    return content;
}

std::string journalEditRecord(const JournalEdit &edit)
{
    std::string record;
    record.reserve(64 + edit.added.size() * 2);
    addField(record, editMagic);
    addNumber(record, edit.typedAtMs);
    addNumber(record, edit.position);
    addNumber(record, edit.removed);
    addText(record, edit.added);
    addChecksum(record, 0);
    return record;
}

JournalRecovery recoverJournal(std::string_view base, std::string_view log)
{
    RecoveredJournal journal;
    FieldReader baseReader(base);
    if (!readHeader(baseReader, journal.header) || !baseReader.text(journal.text) ||
        !baseReader.checksumMatches(0) || !baseReader.atEnd())
        return {std::nullopt, JournalDamage::BadBase};

    FieldReader logReader(log);
    while (!logReader.atEnd()) {
        const std::size_t mark = logReader.consumed();
        std::string_view magic;
        JournalEdit edit;
        if (!logReader.field(magic) || magic != editMagic || !logReader.number(edit.typedAtMs) ||
            !logReader.number(edit.position) || !logReader.number(edit.removed) || !logReader.text(edit.added) ||
            !logReader.checksumMatches(mark)) {
            // A record cut short at the end, or zeros where the file grew
            // but its bytes never came, is the write a crash or a power
            // loss stopped: the edits before it are the text.
            if (logReader.ranOut() || log.find_first_not_of('\0', mark) == std::string_view::npos)
                break;
            return {std::move(journal), JournalDamage::BadEdit};
        }
        if (edit.position > journal.text.size() || edit.removed > journal.text.size() - edit.position)
            return {std::move(journal), JournalDamage::BadEdit};
        journal.text.replace(edit.position, edit.removed, edit.added);
        journal.typedAtMs = edit.typedAtMs;
        ++journal.editCount;
    }
    return {std::move(journal), std::nullopt};
}

} // namespace nolva
