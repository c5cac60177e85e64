#include "core/session/SessionFile.h"

#include "core/text/IntegerText.h"
#include "core/text/Cp932Codec.h"
#include "core/text/PathName.h"

#include <array>

namespace nolva {
namespace {

constexpr char ctrlZ = 0x1A;

std::u16string_view tagOf(SlotTag slot)
{
    return slot == SlotTag::A ? u"APG" : u"BPG";
}

// Reads one line at a time: the bytes up to the next LF, every CR dropped.
class LineReader
{
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

    // No byte left, or Ctrl-Z next.
    bool atEnd() const { return m_bytes.empty() || m_bytes.front() == ctrlZ; }

    std::u16string next()
    {
        const std::size_t lf = m_bytes.find('\n');
        std::string line(m_bytes.substr(0, lf));
        m_bytes.remove_prefix(lf == std::string_view::npos ? m_bytes.size() : lf + 1);
        std::erase(line, '\r');
        return decodeCp932(line);
    }

private:
    std::string_view m_bytes;
};

using Fields = std::array<std::u16string, 4>;

// Cut at the first three commas; a missing comma gives an empty field and
// leaves the rest for the next ones: "10,20" gives 10, "", "" and 20.
Fields cutAtFirstCommas(std::u16string_view line)
{
    Fields fields;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = line.find(u',');
        if (comma == std::u16string_view::npos)
            continue;
        fields[i] = line.substr(0, comma);
        line.remove_prefix(comma + 1);
    }
    fields[3] = line;
    return fields;
}

// A document line: tag before the first comma, line after the last,
// encoding between the last two, and the path all that lies between, so
// that a path holding commas comes back whole.
Fields cutDocumentLine(std::u16string_view line)
{
    const std::size_t first = line.find(u',');
    const std::size_t last = line.rfind(u',');
    const std::size_t beforeLast = last == std::u16string_view::npos || last == 0
                                       ? std::u16string_view::npos
                                       : line.rfind(u',', last - 1);
    if (first == std::u16string_view::npos || beforeLast == std::u16string_view::npos || beforeLast <= first)
        return cutAtFirstCommas(line); // fewer than three commas
    return {std::u16string(line.substr(0, first)), std::u16string(line.substr(first + 1, beforeLast - first - 1)),
            std::u16string(line.substr(beforeLast + 1, last - beforeLast - 1)),
            std::u16string(line.substr(last + 1))};
}

} // namespace

bool sessionCanRecordPath(std::u16string_view path)
{
    // A line break in a path would cut its line in two.
    return path.find_first_of(u"\r\n") == std::u16string_view::npos && !firstCharacterNotInCp932(path).has_value();
}

std::string sessionFileContent(const WindowBounds &bounds, const std::vector<DocumentRecord> &documents)
{
    std::u16string text = intToStr(bounds.top) + u"," + intToStr(bounds.left) + u"," + intToStr(bounds.height) +
                          u"," + intToStr(bounds.width) + u"\r\n";
    for (const DocumentRecord &document : documents) {
        if (!sessionCanRecordPath(document.path))
            continue;
        text += std::u16string(tagOf(document.slot)) + u"," + document.path + u"," +
                intToStr(document.encodingIndex) + u"," + intToStr(document.line) + u"\r\n";
    }
    return encodeCp932(text);
}

RestorePlan planRestore(std::string_view fileBytes)
{
    RestorePlan plan;
    LineReader reader(fileBytes);
    if (reader.atEnd())
        return plan;

    auto toInt = [&plan](const std::u16string &field) -> std::optional<std::int32_t> {
        const std::optional<std::int32_t> value = strToInt(field);
        if (!value)
            plan.error = notAnIntegerMessage(field);
        return value;
    };

    const Fields bounds = cutAtFirstCommas(reader.next());
    const SetBound::Which order[] = {SetBound::Which::Top, SetBound::Which::Left, SetBound::Which::Height,
                                     SetBound::Which::Width};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::int32_t> value = toInt(bounds[i]);
        if (!value)
            return plan;
        plan.steps.push_back(SetBound{order[i], *value});
    }

    while (!reader.atEnd()) {
        const Fields fields = cutDocumentLine(reader.next());
        const std::u16string &tag = fields[0], &path = fields[1];
        const std::optional<std::int32_t> line = toInt(fields[3]);
        if (!line)
            return plan;
        // A file name cannot hold NUL; every other character is allowed.
        if (path.find(u'\0') != std::u16string::npos) {
            plan.error = u"パスに無効な文字が含まれています";
            return plan;
        }
        const std::optional<std::int32_t> encoding = toInt(fields[2]);
        if (!encoding)
            return plan;
        plan.steps.push_back(SetOpenEncoding{*encoding});
        if (tag == u"APG" || tag == u"BPG")
            plan.steps.push_back(OpenDocument{tag == u"APG" ? SlotTag::A : SlotTag::B, path, fileNameOf(path),
                                              *encoding, *line});
    }
    return plan;
}

} // namespace nolva
