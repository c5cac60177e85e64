/*
 * Compiles a find text into PCRE2 code once and runs that code over any number of UTF-16 texts.
 * Both searches go through match(), differing only in start and options. Copies of a LiteralSearch
 * share one compiled pattern and one match data block, so each match overwrites the offsets left
 * by the one before.
 */
#include "core/search/LiteralSearch.h"

#include "core/text/IntegerText.h"

// Must stand before the include: it makes the unsuffixed pcre2 names mean the 16-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace nolva {

struct LiteralSearch::Compiled {
    pcre2_code *code = nullptr;
    pcre2_match_data *matchData = nullptr;
    bool empty = false;
    std::size_t findLength = 0;
    // Both free functions accept null, which is what a failed compile leaves in the fields.
    ~Compiled()
    {
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

std::u16string patternErrorMessage(const PatternError &error)
{
    return u"オフセット " + intToStr(static_cast<std::int32_t>(error.offset)) + u" で正規表現にエラーがあります: " +
           error.reason;
}

std::variant<LiteralSearch, PatternError> LiteralSearch::compile(std::u16string_view findText, bool matchCase)
{
    auto compiled = std::make_shared<Compiled>();
    // An empty pattern would match with zero length at any position, so match() refuses it by this
    // flag.
    compiled->empty = findText.empty();
    compiled->findLength = findText.size();
    // A literal pattern: no character of the find text means anything.
    // Invalid UTF in the subject (an unpaired surrogate) is no error.
    uint32_t options = PCRE2_LITERAL | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (!matchCase)
        options |= PCRE2_CASELESS;
    pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(findText.data()), findText.size(), options,
                                   &errorCode, &errorOffset, context);
    // Freed before the result is looked at, so that the error path releases it too.
    pcre2_compile_context_free(context);
    if (!compiled->code) {
        PCRE2_UCHAR reason[256];
        const int length = pcre2_get_error_message(errorCode, reason, 256);
        return PatternError{errorOffset, std::u16string(reinterpret_cast<const char16_t *>(reason),
                                                        length > 0 ? static_cast<std::size_t>(length) : 0)};
    }
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE); // the interpreter runs where JIT cannot
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    return LiteralSearch(std::move(compiled));
}

std::optional<TextMatch> LiteralSearch::match(std::u16string_view text, std::size_t from, unsigned options) const
{
    if (m_compiled->empty || from > text.size())
        return std::nullopt;
    // The whole text goes in with a start offset, so the offsets found count from the text's
    // beginning, not from `from`.
    const int result = pcre2_match(m_compiled->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from,
                                   options, m_compiled->matchData, nullptr);
    // Negative covers both "no match" and a matching error; callers cannot tell them apart.
    if (result < 0)
        return std::nullopt;
    const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(m_compiled->matchData);
    // The pair is start and end: 7 and 10 give position 7, length 3.
    return TextMatch{static_cast<TextPosition>(offsets[0]), static_cast<TextPosition>(offsets[1] - offsets[0])};
}

std::optional<TextMatch> LiteralSearch::findDown(std::u16string_view text, std::size_t from) const
{
    return match(text, from, 0);
}

bool LiteralSearch::matchesWhole(std::u16string_view text) const
{
    // Anchored at both ends, so "ab" does not match "abc".
    return match(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED).has_value();
}

std::size_t LiteralSearch::longestMatch() const
{
    return 2 * m_compiled->findLength;
}

} // namespace nolva
