#pragma once

#include <cstddef>
#include <string_view>

namespace nolva {

// Where characters and words begin and end, by Unicode's rules as ICU gives
// them. A character is an extended grapheme cluster: か with its dakuten,
// e with its accent, 葛 with its variation selector, a family emoji joined
// by ZWJ, a flag. Words come from ICU's word iterator, which cuts Japanese
// with its dictionary: 日本語|の|文章|です.
//
// Each function looks only at the stretch of text it is given: the caller
// hands it the text around the place in question, never a whole document.
// Offsets count UTF-16 code units from the start of the stretch.

// The next boundary after `offset`; the stretch's length at its end.
std::size_t nextCharacterBoundary(std::u16string_view text, std::size_t offset);
// The boundary before `offset`; 0 at the start.
std::size_t previousCharacterBoundary(std::u16string_view text, std::size_t offset);
bool isCharacterBoundary(std::u16string_view text, std::size_t offset);

// One piece of the text as the word iterator cuts it: a word, a run of
// blanks, a mark of punctuation.
struct WordPiece {
    std::size_t start = 0;
    std::size_t end = 0;
    bool blank = false; // only white space
};
// The piece that holds the character at `offset`; at the end of the
// stretch, the last piece (empty for an empty stretch).
WordPiece wordPieceAt(std::u16string_view text, std::size_t offset);
// Where Ctrl+Right and Ctrl+Left go: the start of the next or previous
// piece that is not blank, else the end or the start of the stretch.
std::size_t nextWordStart(std::u16string_view text, std::size_t offset);
std::size_t previousWordStart(std::u16string_view text, std::size_t offset);

} // namespace nolva
