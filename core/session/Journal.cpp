#include "core/session/Journal.h"

#include "core/base/ContentHash.h"
#include "core/document/TextTree.h"
#include "core/session/WordChecksum.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace nolva {
namespace {

constexpr std::string_view baseMagic = "nolva-journal-base-2";
// A base the program wrote before its checksum went a word at a time: a
// journal left by it is still read.
constexpr std::string_view byteSummedBaseMagic = "nolva-journal-base-1";
// A base that names the file its text was read from.
constexpr std::string_view fileBaseMagic = "nolva-journal-file-1";
constexpr std::string_view editMagic = "E";
constexpr std::string_view stepMagic = "S";

// A record's checksum: enough to tell a damaged record from a whole one.
std::uint64_t checksumOf(std::string_view bytes)
{
    return contentHash(bytes);
}

using ChecksumOf = std::uint64_t (*)(std::string_view);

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

void appendUtf16Le(std::string &content, std::u16string_view text)
{
    if constexpr (std::endian::native == std::endian::little) {
        // The bytes as they are kept.
        content.append(reinterpret_cast<const char *>(text.data()), text.size() * 2);
        return;
    }
    const std::size_t at = content.size();
    content.resize(at + text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        content[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
        content[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

void addText(std::string &content, std::u16string_view text)
{
    addNumber(content, text.size());
    appendUtf16Le(content, text);
}

void addChecksum(std::string &content, std::size_t from)
{
    addNumber(content, checksumOf(std::string_view(content).substr(from)));
}

void decodeUtf16Le(std::string_view bytes, char16_t *out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, bytes.data(), bytes.size() & ~std::size_t{1}); // the bytes as they are kept
        return;
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        *out++ = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       static_cast<unsigned char>(bytes[i + 1]) << 8);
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

    // The bytes of a text field: its length in code units, then two
    // bytes for each, low byte first.
    bool textBytes(std::string_view &bytes)
    {
        std::uint64_t length = 0;
        if (!number(length))
            return false;
        if (length > m_bytes.size() / 2) {
            m_ranOut = true;
            return false;
        }
        bytes = m_bytes.substr(0, length * 2);
        m_bytes.remove_prefix(length * 2);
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
        std::string_view bytes;
        if (!textBytes(bytes))
            return false;
        value.resize(bytes.size() / 2);
        decodeUtf16Le(bytes, value.data());
        return true;
    }

    // The same into a tree, a piece at a time: a big base is never held
    // twice as flat text.
    bool text(TextTree &value)
    {
        std::string_view bytes;
        if (!textBytes(bytes))
            return false;
        TextTree::Builder builder;
        std::u16string piece;
        constexpr std::size_t pieceUnits = 64 * 1024;
        for (std::size_t at = 0; at < bytes.size(); at += 2 * pieceUnits) {
            const std::string_view part = bytes.substr(at, 2 * pieceUnits);
            piece.resize(part.size() / 2);
            decodeUtf16Le(part, piece.data());
            builder.append(piece);
        }
        value = builder.finish();
        return true;
    }

    // The checksum of everything read since `mark`, as the next field.
    bool checksumMatches(std::size_t mark, ChecksumOf sum = checksumOf)
    {
        const std::string_view covered = m_start.substr(mark, consumed() - mark);
        std::uint64_t stored = 0;
        return number(stored) && stored == sum(covered);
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

// The header of a base after its magic.
bool readHeader(FieldReader &reader, JournalHeader &header)
{
    std::string_view slot, path;
    int hasHash = 0, exists = 0;
    std::uint64_t hash = 0;
    JournalFileStamp &s = header.stamp;
    if (!reader.field(slot) || slot.size() != 1 ||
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

std::string headerOf(std::string_view magic, const JournalHeader &header)
{
    std::string head;
    head.reserve(256 + header.path.size());
    addField(head, magic);
    addField(head, std::string_view(&header.slot, 1));
    addField(head, header.path);
    addNumber(head, header.encodingIndex);
    const JournalFileStamp &s = header.stamp;
    addNumber(head, s.exists ? 1 : 0);
    addNumber(head, s.device);
    addNumber(head, s.inode);
    addNumber(head, s.size);
    addNumber(head, s.modifiedNs);
    addNumber(head, s.changedNs);
    addNumber(head, s.contentHash ? 1 : 0);
    addNumber(head, s.contentHash.value_or(0));
    return head;
}

} // namespace

void writeJournalBase(const JournalHeader &header, const TextTree &text,
                      const std::function<void(std::string_view)> &put)
{
    std::string head = headerOf(baseMagic, header);
    addNumber(head, text.length());
    WordChecksum checksum;
    checksum.add(head);
    put(head);
    // The leaves gathered into pieces of a MiB.
    constexpr std::size_t pieceBytes = 1024 * 1024;
    std::string piece;
    piece.reserve(pieceBytes + 64 * 1024);
    const auto putPiece = [&] {
        checksum.add(piece);
        put(piece);
        piece.clear();
    };
    text.forEachChunk(0, text.length(), [&](std::u16string_view chunk) {
        appendUtf16Le(piece, chunk);
        if (piece.size() >= pieceBytes)
            putPiece();
    });
    putPiece();
    std::string tail;
    addNumber(tail, checksum.value());
    put(tail);
}

std::string journalBaseContent(const JournalHeader &header, std::u16string_view text)
{
    std::string content;
    writeJournalBase(header, TextTree::fromText(text), [&](std::string_view piece) { content += piece; });
    return content;
}

std::string journalFileBaseContent(const JournalFileBase &base)
{
    std::string content = headerOf(fileBaseMagic, base.header);
    addNumber(content, base.fileBytes.size);
    addNumber(content, base.fileBytes.checksum);
    addNumber(content, base.textLength);
    addNumber(content, WordChecksum::of(content));
    return content;
}

std::optional<JournalFileBase> readJournalFileBase(std::string_view base)
{
    JournalFileBase named;
    FieldReader reader(base);
    std::string_view magic;
    if (!reader.field(magic) || magic != fileBaseMagic || !readHeader(reader, named.header) ||
        !reader.number(named.fileBytes.size) || !reader.number(named.fileBytes.checksum) ||
        !reader.number(named.textLength) || !reader.checksumMatches(0, WordChecksum::of) || !reader.atEnd())
        return std::nullopt;
    return named;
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

JournalStepRecord::JournalStepRecord(std::int64_t typedAtMs, std::size_t editCount)
{
    addField(m_record, stepMagic);
    addNumber(m_record, typedAtMs);
    addNumber(m_record, editCount);
}

void JournalStepRecord::add(std::uint64_t position, std::uint64_t removed, std::u16string_view added)
{
    addNumber(m_record, position);
    addNumber(m_record, removed);
    addText(m_record, added);
}

std::string JournalStepRecord::finish()
{
    addChecksum(m_record, 0);
    return std::move(m_record);
}

namespace {

// One record of the log: an edit, or the edits of a step. False when it
// does not read whole.
bool readRecord(FieldReader &reader, std::vector<JournalEdit> &edits)
{
    const std::size_t mark = reader.consumed();
    std::string_view magic;
    std::int64_t typedAtMs = 0;
    std::uint64_t count = 1;
    if (!reader.field(magic) || (magic != editMagic && magic != stepMagic) || !reader.number(typedAtMs) ||
        (magic == stepMagic && !reader.number(count)))
        return false;
    edits.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEdit edit;
        edit.typedAtMs = typedAtMs;
        if (!reader.number(edit.position) || !reader.number(edit.removed) || !reader.text(edit.added))
            return false;
        edits.push_back(std::move(edit));
    }
    return reader.checksumMatches(mark);
}

// The edits fit the text, each in the text the ones before it left.
bool editsFit(const std::vector<JournalEdit> &edits, std::uint64_t length)
{
    for (const JournalEdit &edit : edits) {
        if (edit.position > length || edit.removed > length - edit.position)
            return false;
        length = length - edit.removed + edit.added.size();
    }
    return true;
}

} // namespace

JournalRecovery recoverJournal(std::string_view base, std::string_view log)
{
    // The base's text goes into a tree, where each edit takes time
    // logarithmic in the text.
    JournalHeader header;
    TextTree text;
    FieldReader baseReader(base);
    std::string_view magic;
    if (!baseReader.field(magic) || (magic != baseMagic && magic != byteSummedBaseMagic))
        return {std::nullopt, JournalDamage::BadBase};
    const ChecksumOf baseChecksum = magic == baseMagic ? WordChecksum::of : checksumOf;
    if (!readHeader(baseReader, header) || !baseReader.text(text) || !baseReader.checksumMatches(0, baseChecksum) ||
        !baseReader.atEnd())
        return {std::nullopt, JournalDamage::BadBase};
    return recoverJournal(std::move(header), std::move(text), log);
}

JournalRecovery recoverJournal(JournalHeader header, TextTree text, std::string_view log)
{
    // The text is made flat once at the end: a long log of a big text is
    // replayed in one pass over it.
    RecoveredJournal journal;
    journal.header = std::move(header);
    std::optional<JournalDamage> damage;
    FieldReader logReader(log);
    std::vector<JournalEdit> record;
    while (!logReader.atEnd()) {
        const std::size_t mark = logReader.consumed();
        if (!readRecord(logReader, record)) {
            // A record cut short at the end, or zeros where the file grew
            // but its bytes never came, is the write a crash or a power
            // loss stopped: the edits before it are the text.
            if (!logReader.ranOut() && log.find_first_not_of('\0', mark) != std::string_view::npos)
                damage = JournalDamage::BadEdit;
            break;
        }
        if (!editsFit(record, static_cast<std::uint64_t>(text.length()))) {
            damage = JournalDamage::BadEdit;
            break;
        }
        for (const JournalEdit &edit : record) {
            const auto position = static_cast<TextPosition>(edit.position);
            text.erase(position, static_cast<TextPosition>(edit.removed));
            text.insert(position, edit.added);
            journal.typedAtMs = edit.typedAtMs;
            ++journal.editCount;
        }
    }
    journal.text = text.text();
    return {std::move(journal), damage};
}

} // namespace nolva
