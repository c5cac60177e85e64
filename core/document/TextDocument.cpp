#include "core/document/TextDocument.h"

#include <algorithm>

namespace nolva {

TextChange spanOf(const std::vector<TextChange> &changes)
{
    if (changes.empty())
        return {0, 0, 0};
    // The stretch as it is after each change in turn.
    std::size_t start = changes.front().position;
    std::size_t end = start + changes.front().added;
    const auto shiftOf = [](const TextChange &change) {
        return static_cast<std::ptrdiff_t>(change.added) - static_cast<std::ptrdiff_t>(change.removed);
    };
    std::ptrdiff_t grown = shiftOf(changes.front());
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const TextChange &change = changes[i];
        const std::size_t changeEnd = change.position + change.removed;
        const std::ptrdiff_t shift = shiftOf(change);
        if (start >= changeEnd) {
            start += static_cast<std::size_t>(shift);
            end += static_cast<std::size_t>(shift);
        } else if (end > change.position) {
            start = std::min(start, change.position);
            end = std::max(end, changeEnd) + static_cast<std::size_t>(shift);
        }
        start = std::min(start, change.position);
        end = std::max(end, change.position + change.added);
        grown += shift;
    }
    return {start, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end - start) - grown), end - start};
}

void TextDocument::load(TextTree text)
{
    m_text = std::move(text);
    clearHistory();
    ++m_revision;
}

TextChange TextDocument::replace(std::size_t position, std::size_t length, std::u16string_view text)
{
    std::vector<Edit> edits{{position, m_text.text(position, length), std::u16string(text)}};
    const TextChange change = apply(edits).front();
    remember(std::move(edits));
    return change;
}

TextChange TextDocument::type(std::size_t position, std::size_t length, std::u16string_view text)
{
    if (m_typing) {
        Edit &run = m_undo.back().front();
        const bool inserting = length == 0 && !text.empty() && !run.inserted.empty();
        if (inserting && position == run.position + run.inserted.size()) {
            m_text.insert(position, text);
            ++m_revision;
            run.inserted += text;
            return {position, 0, text.size()};
        }
        // Backspace held down takes from in front of the run, Delete from
        // where it stands.
        const bool deleting = length > 0 && text.empty() && run.inserted.empty();
        if (deleting && (position + length == run.position || position == run.position)) {
            std::u16string removed = m_text.text(position, length);
            m_text.erase(position, length);
            ++m_revision;
            if (position == run.position) {
                run.removed += removed;
            } else {
                run.removed.insert(0, removed);
                run.position = position;
            }
            return {position, length, 0};
        }
    }
    const TextChange change = replace(position, length, text);
    m_typing = true;
    return change;
}

std::vector<TextChange> TextDocument::move(std::size_t from, std::size_t length, std::size_t to)
{
    std::u16string moved = m_text.text(from, length);
    // The edits of a group go in the order of the text.
    Group group = to <= from ? Group{{to, u"", moved}, {from, moved, u""}} : Group{{from, moved, u""}, {to, u"", moved}};
    std::vector<TextChange> changes = apply(group);
    remember(std::move(group));
    return changes;
}

namespace {

// The text of each range (in order, apart), read in one pass over the text
// between the first and the last.
std::vector<std::u16string> textsOf(const TextTree &text, const std::vector<TextDocument::Range> &ranges)
{
    std::vector<std::u16string> texts(ranges.size());
    if (ranges.empty())
        return texts;
    const std::size_t first = ranges.front().position;
    std::size_t chunkStart = first, next = 0;
    text.forEachChunk(first, ranges.back().position + ranges.back().length - first, [&](std::u16string_view chunk) {
        const std::size_t chunkEnd = chunkStart + chunk.size();
        for (; next < ranges.size() && ranges[next].position < chunkEnd; ++next) {
            const std::size_t from = std::max(ranges[next].position, chunkStart);
            const std::size_t to = std::min(ranges[next].position + ranges[next].length, chunkEnd);
            texts[next].append(chunk.substr(from - chunkStart, to - from));
            if (to < ranges[next].position + ranges[next].length)
                break; // the rest is in the next chunk
        }
        chunkStart = chunkEnd;
    });
    return texts;
}

} // namespace

std::vector<TextChange> TextDocument::replaceRanges(const std::vector<Range> &ranges, std::u16string_view replacement)
{
    std::vector<std::u16string> texts = textsOf(m_text, ranges);
    std::vector<Edit> edits;
    edits.reserve(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        if (texts[i] != replacement)
            edits.push_back({ranges[i].position, std::move(texts[i]), std::u16string(replacement)});
    if (edits.empty())
        return {};
    std::vector<TextChange> changes = apply(edits);
    remember(std::move(edits));
    return changes;
}

std::vector<TextChange> TextDocument::undo()
{
    return moveGroup(m_undo, m_redo, true);
}

std::vector<TextChange> TextDocument::redo()
{
    return moveGroup(m_redo, m_undo, false);
}

// Takes the last group of one history, makes or takes back its edits, and
// hands it to the other.
std::vector<TextChange> TextDocument::moveGroup(std::vector<Group> &from, std::vector<Group> &to, bool takeBack)
{
    if (from.empty())
        return {};
    m_typing = false;
    Group group = std::move(from.back());
    from.pop_back();
    std::vector<TextChange> changes = takeBack ? apply(reversed(group)) : apply(group);
    to.push_back(std::move(group));
    return changes;
}

void TextDocument::clearHistory()
{
    m_undo.clear();
    m_redo.clear();
    m_typing = false;
}

void TextDocument::remember(Group group)
{
    m_undo.push_back(std::move(group));
    m_redo.clear();
    m_typing = false;
}

std::vector<TextDocument::Edit> TextDocument::reversed(const std::vector<Edit> &edits)
{
    std::vector<Edit> back;
    back.reserve(edits.size());
    std::ptrdiff_t shift = 0; // how far the edits before moved the text
    for (const Edit &edit : edits) {
        back.push_back({edit.position + static_cast<std::size_t>(shift), edit.inserted, edit.removed});
        shift += static_cast<std::ptrdiff_t>(edit.inserted.size()) - static_cast<std::ptrdiff_t>(edit.removed.size());
    }
    return back;
}

std::vector<TextChange> TextDocument::apply(const std::vector<Edit> &edits)
{
    ++m_revision;
    // An edit in the tree costs about a leaf's copy; past one edit per leaf
    // of text, building the text anew in one pass is cheaper.
    if (edits.size() > 1 && edits.size() * TextTree::maxLeaf() > m_text.length())
        return rebuildWith(edits);
    std::vector<TextChange> changes;
    changes.reserve(edits.size());
    std::size_t shift = 0; // added to each position, modulo the size type
    for (const Edit &edit : edits) {
        const std::size_t position = edit.position + shift;
        m_text.erase(position, edit.removed.size());
        m_text.insert(position, edit.inserted);
        changes.push_back({position, edit.removed.size(), edit.inserted.size()});
        shift += edit.inserted.size() - edit.removed.size();
    }
    return changes;
}

// The same edits made by copying the text once into a new tree. Rows set
// on its lines are dropped: after so many edits the view measures anew.
std::vector<TextChange> TextDocument::rebuildWith(const std::vector<Edit> &edits)
{
    TextTree::Builder builder;
    const auto append = [&builder](std::u16string_view chunk) { builder.append(chunk); };
    std::vector<TextChange> changes;
    changes.reserve(edits.size());
    std::size_t copied = 0, shift = 0;
    for (const Edit &edit : edits) {
        m_text.forEachChunk(copied, edit.position - copied, append);
        builder.append(edit.inserted);
        copied = edit.position + edit.removed.size();
        changes.push_back({edit.position + shift, edit.removed.size(), edit.inserted.size()});
        shift += edit.inserted.size() - edit.removed.size();
    }
    m_text.forEachChunk(copied, m_text.length() - copied, append);
    m_text = builder.finish();
    return changes;
}

} // namespace nolva
