#pragma once

#include "core/base/TextPosition.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nolva {

// Where an occurrence is in the text searched.
struct TextMatch {
    TextPosition position;
    TextPosition length;
    TextPosition end() const { return position + length; }
    bool operator==(const TextMatch &) const = default;
};

// Why a find text could not become a pattern: where, and PCRE2's reason.
struct PatternError {
    std::size_t offset;
    std::u16string reason;
};

// The message the user sees for a find text PCRE2 refuses.
std::u16string patternErrorMessage(const PatternError &error);

// A find text compiled once as a literal PCRE2 pattern (UTF-16, caseless
// by Unicode case folding unless case must match). Texts with unpaired
// surrogates are searched too.
class LiteralSearch
{
public:
    static std::variant<LiteralSearch, PatternError> compile(std::u16string_view findText, bool matchCase);

    // The first occurrence that starts at `from` or later.
    std::optional<TextMatch> findDown(std::u16string_view text, std::size_t from) const;

    // The whole text is one occurrence.
    bool matchesWhole(std::u16string_view text) const;

    // No occurrence is longer: a caseless match of a character may take
    // two code units where the find text has one.
    std::size_t longestMatch() const;

private:
    struct Compiled;
    explicit LiteralSearch(std::shared_ptr<const Compiled> compiled) : m_compiled(std::move(compiled)) {}
    std::optional<TextMatch> match(std::u16string_view text, std::size_t from, unsigned options) const;

    std::shared_ptr<const Compiled> m_compiled;
};

} // namespace nolva
