#include "core/document/DocumentFile.h"

#include "core/text/TextCodec.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

namespace nolva {
namespace {

// Decoded text goes through a buffer this big, which stays in the cache.
constexpr std::size_t pieceSize = std::size_t{1} << 16;

// Appends text with every lone CR and lone LF made CR LF. A CR at the end
// of a piece waits for the next one's first unit.
class CrLfAppender
{
public:
    explicit CrLfAppender(TextTree::Builder &builder) : m_builder(builder) {}

    void append(std::u16string_view text)
    {
        std::size_t i = 0;
        if (m_carriageReturnWaits && !text.empty()) {
            m_builder.append(u"\r\n");
            m_carriageReturnWaits = false;
            if (text.front() == u'\n')
                i = 1;
        }
        std::size_t run = i;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c != u'\r' && c != u'\n')
                continue;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
                continue;
            }
            m_builder.append(text.substr(run, i - run));
            run = i + 1;
            if (c == u'\r' && i + 1 == text.size())
                m_carriageReturnWaits = true;
            else
                m_builder.append(u"\r\n");
        }
        m_builder.append(text.substr(run));
    }

    void finish()
    {
        if (m_carriageReturnWaits)
            m_builder.append(u"\r\n");
        m_carriageReturnWaits = false;
    }

private:
    TextTree::Builder &m_builder;
    bool m_carriageReturnWaits = false;
};

// ICU's converter stops at the first ill-formed sequence, as the whole-text
// decoder does, and fills one piece at a time.
bool readUtf8(std::string_view bytes, CrLfAppender &appender)
{
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, void (*)(UConverter *)> converter(ucnv_open("UTF-8", &error), ucnv_close);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    if (U_FAILURE(error))
        return false;
    std::u16string piece(pieceSize, u'\0');
    const char *source = bytes.data();
    do {
        error = U_ZERO_ERROR;
        UChar *target = reinterpret_cast<UChar *>(piece.data());
        ucnv_toUnicode(converter.get(), &target, target + piece.size(), &source, bytes.data() + bytes.size(), nullptr,
                       true, &error);
        const auto written = static_cast<std::size_t>(target - reinterpret_cast<UChar *>(piece.data()));
        appender.append(std::u16string_view(piece).substr(0, written));
    } while (error == U_BUFFER_OVERFLOW_ERROR);
    return U_SUCCESS(error);
}

bool readOtherEncoding(std::string_view bytes, Encoding encoding, CrLfAppender &appender)
{
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    if (utf16 && bytes.size() != 1) {
        // Whole code units per piece; an odd last byte is dropped.
        std::u16string piece(pieceSize, u'\0');
        for (std::size_t done = 0; done + 1 < bytes.size(); done += 2 * pieceSize) {
            const std::size_t evenRest = (bytes.size() - done) & ~std::size_t{1};
            const std::string_view part = bytes.substr(done, std::min(2 * pieceSize, evenRest));
            const std::optional<std::size_t> written = decodeTextInto(part, encoding, piece.data());
            appender.append(std::u16string_view(piece).substr(0, written.value_or(0)));
        }
        return true;
    }
    // ANSI's double-byte characters give no safe place to cut the bytes.
    const std::optional<std::u16string> text = decodeText(bytes, encoding);
    if (!text)
        return false;
    appender.append(*text);
    return true;
}

} // namespace

Expected<TextTree, InvalidText> readTextTree(std::string_view fileBytes, Encoding encoding)
{
    const std::string_view content = withoutByteOrderMark(fileBytes, encoding);
    TextTree::Builder builder;
    CrLfAppender appender(builder);
    const bool read =
        encoding == Encoding::Utf8 ? readUtf8(content, appender) : readOtherEncoding(content, encoding, appender);
    if (!read)
        return Unexpected(InvalidText{});
    appender.finish();
    return builder.finish();
}

std::string textFileContent(const TextTree &text, Encoding encoding)
{
    std::string bytes(byteOrderMark(encoding));
    // A surrogate pair may straddle two pieces; its first half waits.
    std::u16string joined;
    char16_t waiting = 0;
    text.forEachChunk(0, text.length(), [&](std::u16string_view chunk) {
        if (waiting) {
            joined.assign(1, waiting).append(chunk);
            chunk = joined;
            waiting = 0;
        }
        if (!chunk.empty() && chunk.back() >= 0xD800 && chunk.back() <= 0xDBFF) {
            waiting = chunk.back();
            chunk.remove_suffix(1);
        }
        bytes += encodeText(chunk, encoding);
    });
    if (waiting)
        bytes += encodeText(std::u16string_view(&waiting, 1), encoding);
    return bytes;
}

} // namespace nolva
