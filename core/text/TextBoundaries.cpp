/*
 * Finds character and word boundaries in a stretch of UTF-16 by setting a cached ICU break
 * iterator on it for one call and asking for the boundaries around an offset. The word functions
 * narrow ICU's piece further at separator marks, and the Ctrl+arrow moves step from piece to piece
 * through wordPieceAt. Offsets past the end count as the end. Where no iterator can be made, the
 * work falls back to code points.
 */
#include "core/text/TextBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace nolva {

namespace {

enum class Kind { Character, Word };

// An ICU break iterator set on `text`. Making one loads its rules and,
// for words, the dictionaries: each thread keeps one of each kind.
class Breaks
{
public:
    // The iterator reads the caller's text in place, so `text` must outlive this object. It is
    // also shared by every Breaks of its kind on the thread: a second one made while the first is
    // in use would move the first onto other text.
    Breaks(Kind kind, std::u16string_view text) : m_iterator(iteratorOf(kind))
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (m_iterator && U_SUCCESS(status))
            m_iterator->setText(m_text, status);
        if (U_FAILURE(status))
            m_iterator = nullptr;
    }
    ~Breaks() { utext_close(m_text); }
    Breaks(const Breaks &) = delete;
    Breaks &operator=(const Breaks &) = delete;

    // Without ICU's data every code point counts as a boundary.
    bool usable() const { return m_iterator != nullptr; }
    icu::BreakIterator &operator*() const { return *m_iterator; }
    icu::BreakIterator *operator->() const { return m_iterator; }

private:
    static icu::BreakIterator *iteratorOf(Kind kind)
    {
        // An iterator holds its text and position, so threads cannot share one. One that failed to
        // load stays null, and the next call tries again.
        thread_local std::unique_ptr<icu::BreakIterator> characters, words;
        std::unique_ptr<icu::BreakIterator> &kept = kind == Kind::Character ? characters : words;
        if (!kept) {
            UErrorCode status = U_ZERO_ERROR;
            kept.reset(kind == Kind::Character ? icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)
                                               : icu::BreakIterator::createWordInstance(icu::Locale("ja"), status));
            if (U_FAILURE(status))
                kept.reset();
        }
        return kept.get();
    }

    icu::BreakIterator *m_iterator;
    UText *m_text = nullptr;
};

std::size_t nextCodePoint(std::u16string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    // A surrogate without its partner counts as a code point of its own.
    const bool pair = U16_IS_LEAD(text[offset]) && offset + 1 < text.size() && U16_IS_TRAIL(text[offset + 1]);
    return offset + (pair ? 2 : 1);
}

std::size_t previousCodePoint(std::u16string_view text, std::size_t offset)
{
    if (offset == 0)
        return 0;
    const bool pair = offset >= 2 && U16_IS_TRAIL(text[offset - 1]) && U16_IS_LEAD(text[offset - 2]);
    return offset - (pair ? 2 : 1);
}

bool insidePair(std::u16string_view text, std::size_t offset)
{
    return offset > 0 && offset < text.size() && U16_IS_TRAIL(text[offset]) && U16_IS_LEAD(text[offset - 1]);
}

bool isBlank(std::u16string_view piece)
{
    for (std::size_t i = 0; i < piece.size(); i = nextCodePoint(piece, i)) {
        UChar32 c = piece[i];
        if (U16_IS_LEAD(piece[i]) && i + 1 < piece.size() && U16_IS_TRAIL(piece[i + 1]))
            c = U16_GET_SUPPLEMENTARY(piece[i], piece[i + 1]);
        // A no-break space is not white space to u_isWhitespace, so a piece that holds one is not
        // blank.
        if (!u_isWhitespace(c) && c != 0x3000)
            return false;
    }
    return true;
}

} // namespace

std::size_t nextCharacterBoundary(std::u16string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    Breaks breaks(Kind::Character, text);
    if (!breaks.usable())
        return nextCodePoint(text, offset);
    // following() looks strictly past the offset. DONE is negative and must not reach the cast.
    const int32_t next = breaks->following(static_cast<int32_t>(offset));
    return next == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(next);
}

std::size_t previousCharacterBoundary(std::u16string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    if (offset == 0)
        return 0;
    Breaks breaks(Kind::Character, text);
    if (!breaks.usable())
        return previousCodePoint(text, offset);
    // Inside a surrogate pair ICU starts from the pair's start, which may
    // itself be the boundary asked for.
    if (insidePair(text, offset)) {
        // With "a" and then a pair, offset 2 becomes 1, which is a boundary and the answer;
        // preceding(1) would go on to 0.
        --offset;
        if (breaks->isBoundary(static_cast<int32_t>(offset)))
            return offset;
    }
    const int32_t previous = breaks->preceding(static_cast<int32_t>(offset));
    return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
}

bool isCharacterBoundary(std::u16string_view text, std::size_t offset)
{
    if (offset == 0 || offset >= text.size())
        return true;
    if (insidePair(text, offset))
        return false;
    Breaks breaks(Kind::Character, text);
    if (!breaks.usable())
        return true;
    return breaks->isBoundary(static_cast<int32_t>(offset));
}

namespace {

// Marks that end a word for the caret as Qt's and KDE's text areas have
// them, although ICU keeps a word whole across some of them (bar.baz,
// don't, 3.14, a:b): a run of them is a piece of its own.
bool separatesWords(char16_t c)
{
    return std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\").find(c) != std::u16string_view::npos;
}

// The part of an ICU piece around `offset` on the same side of that rule.
WordPiece cutAtSeparators(std::u16string_view text, WordPiece piece, std::size_t offset)
{
    // `offset` must lie inside the piece. "bar.baz" gives 0 to 3 for offset 1, 3 to 4 for offset 3
    // and 4 to 7 for offset 5. No separator is a surrogate, so the cut does not part a pair.
    const bool separator = separatesWords(text[offset]);
    std::size_t start = offset, end = offset + 1;
    while (start > piece.start && separatesWords(text[start - 1]) == separator)
        --start;
    while (end < piece.end && separatesWords(text[end]) == separator)
        ++end;
    return {start, end, false};
}

} // namespace

WordPiece wordPieceAt(std::u16string_view text, std::size_t offset)
{
    if (text.empty())
        return {};
    // The empty stretch has returned above, so size() - 1 cannot wrap.
    offset = std::min(offset, text.size() - 1);
    Breaks breaks(Kind::Word, text);
    WordPiece piece;
    if (breaks.usable()) {
        // The end comes first: the boundary before it is the piece's start even when `offset` is
        // that start itself, where preceding(offset) would give the piece before.
        const int32_t end = breaks->following(static_cast<int32_t>(offset));
        piece.end = end == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(end);
        const int32_t start = breaks->preceding(static_cast<int32_t>(piece.end));
        piece.start = start == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(start);
        piece = cutAtSeparators(text, piece, offset);
    } else {
        piece = {offset, nextCodePoint(text, offset)};
    }
    piece.blank = isBlank(text.substr(piece.start, piece.end - piece.start));
    return piece;
}

std::size_t nextWordStart(std::u16string_view text, std::size_t offset)
{
    // Past the piece the caret is in, then past blanks.
    std::size_t at = offset;
    // Each end lies past `at`, so the loop finishes. In "ab  cd" from 1 it comes to 2, finds
    // blanks there and goes on to 4.
    while (at < text.size()) {
        at = wordPieceAt(text, at).end;
        if (at >= text.size() || !wordPieceAt(text, at).blank)
            break;
    }
    return std::min(at, text.size());
}

std::size_t previousWordStart(std::u16string_view text, std::size_t offset)
{
    std::size_t at = std::min(offset, text.size());
    while (at > 0) {
        // This is the piece before the caret or around it: in "ab cd", 4 goes to 3, while 3 passes
        // the blank at 2 and goes to 0.
        const WordPiece piece = wordPieceAt(text, at - 1);
        at = piece.start;
        if (!piece.blank)
            break;
    }
    return at;
}

} // namespace nolva
