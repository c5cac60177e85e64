#pragma once

#include "core/document/TextDocument.h"
#include "core/search/LiteralSearch.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace nolva {

// Find and Replace All over a document's text, with the same results as
// over the whole text in one string, but without that copy: the text is
// read in windows of a fixed size, each with enough of what follows it to
// hold any occurrence that starts in it.

// The first occurrence that starts at `from` or later.
std::optional<TextMatch> findDown(const TextTree &text, const LiteralSearch &search, TextPosition from);
// Of the occurrences a non-overlapping scan from the start finds, the last
// that ends at `before` or earlier.
std::optional<TextMatch> findUp(const TextTree &text, const LiteralSearch &search, TextPosition before);
std::vector<TextPosition> occurrencesToReplace(const TextTree &text, std::u16string_view findText, bool matchCase);

// Every occurrence replaced as one group the user can undo; false when
// nothing changed.
bool replaceAll(TextDocument &document, std::u16string_view findText, std::u16string_view replacement,
                bool matchCase);

} // namespace nolva
