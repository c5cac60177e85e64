#include "core/document/TextDocument.h"

#include <algorithm>

namespace nolva {

namespace {

// How many positions a text takes in the document.
TextPosition lengthOf(std::u16string_view text)
{
    return static_cast<TextPosition>(text.size());
}

} // namespace

TextChange spanOf(const std::vector<TextChange> &changes)
{
    if (changes.empty())
        return {0, 0, 0};
    // The stretch as it is after each change in turn.
    TextPosition start = changes.front().position;
    TextPosition end = start + changes.front().added;
    TextPosition grown = changes.front().added - changes.front().removed;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        const TextChange &change = changes[i];
        const TextPosition changeEnd = change.position + change.removed;
        const TextPosition shift = change.added - change.removed;
        if (start >= changeEnd) {
            start += shift;
            end += shift;
        } else if (end > change.position) {
            start = std::min(start, change.position);
            end = std::max(end, changeEnd) + shift;
        }
        start = std::min(start, change.position);
        end = std::max(end, change.position + change.added);
        grown += shift;
    }
    return {start, end - start - grown, end - start};
}

void TextDocument::load(TextTree text)
{
    m_text = std::move(text);
    clearHistory();
    ++m_revision;
}

TextChange TextDocument::replace(TextPosition position, TextPosition length, std::u16string_view text)
{
    std::vector<Edit> edits{{position, m_text.text(position, length), std::u16string(text)}};
    const TextChange change = apply(edits).front();
    remember(std::move(edits));
    return change;
}

TextChange TextDocument::type(TextPosition position, TextPosition length, std::u16string_view text)
{
    if (m_typing) {
        Edit &run = m_undo.back().front();
        const bool inserting = length == 0 && !text.empty() && !run.inserted.empty();
        if (inserting && position == run.position + lengthOf(run.inserted)) {
            m_text.insert(position, text);
            ++m_revision;
            run.inserted += text;
            return {position, 0, lengthOf(text)};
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

std::vector<TextChange> TextDocument::move(TextPosition from, TextPosition length, TextPosition to)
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
    const TextPosition first = ranges.front().position;
    TextPosition chunkStart = first;
    std::size_t next = 0;
    text.forEachChunk(first, ranges.back().position + ranges.back().length - first, [&](std::u16string_view chunk) {
        const TextPosition chunkEnd = chunkStart + lengthOf(chunk);
        for (; next < ranges.size() && ranges[next].position < chunkEnd; ++next) {
            const TextPosition from = std::max(ranges[next].position, chunkStart);
            const TextPosition to = std::min(ranges[next].position + ranges[next].length, chunkEnd);
            texts[next].append(chunk.substr(static_cast<std::size_t>(from - chunkStart),
                                            static_cast<std::size_t>(to - from)));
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
    TextPosition shift = 0; // how far the edits before moved the text
    for (const Edit &edit : edits) {
        back.push_back({edit.position + shift, edit.inserted, edit.removed});
        shift += lengthOf(edit.inserted) - lengthOf(edit.removed);
    }
    return back;
}

std::vector<TextChange> TextDocument::apply(const std::vector<Edit> &edits)
{
    ++m_revision;
    // An edit in the tree costs about a leaf's copy; past one edit per leaf
    // of text, building the text anew in one pass is cheaper.
    if (edits.size() > 1 && static_cast<TextPosition>(edits.size() * TextTree::maxLeaf()) > m_text.length())
        return rebuildWith(edits);
    std::vector<TextChange> changes;
    changes.reserve(edits.size());
    TextPosition shift = 0; // added to each position
    for (const Edit &edit : edits) {
        const TextPosition position = edit.position + shift;
        m_text.erase(position, lengthOf(edit.removed));
        m_text.insert(position, edit.inserted);
        changes.push_back({position, lengthOf(edit.removed), lengthOf(edit.inserted)});
        shift += lengthOf(edit.inserted) - lengthOf(edit.removed);
    }
    return changes;
}

// The same edits made by copying the text once into a new tree, the old
// one let go of as it is read, so that the text is not held twice.
std::vector<TextChange> TextDocument::rebuildWith(const std::vector<Edit> &edits)
{
    TextTree::Builder builder;
    std::size_t next = 0;      // the first edit not made yet
    TextPosition handled = 0;  // in the old text: all before it is copied or replaced
    TextPosition chunkStart = 0;
    TextTree::drain(std::move(m_text), [&](std::u16string_view chunk) {
        const TextPosition chunkEnd = chunkStart + lengthOf(chunk);
        while (handled < chunkEnd) {
            if (next < edits.size() && edits[next].position == handled) {
                builder.append(edits[next].inserted);
                handled += lengthOf(edits[next++].removed); // may pass this chunk and more
                continue;
            }
            const TextPosition stop = next < edits.size() ? std::min(edits[next].position, chunkEnd) : chunkEnd;
            builder.append(chunk.substr(static_cast<std::size_t>(handled - chunkStart),
                                        static_cast<std::size_t>(stop - handled)));
            handled = stop;
        }
        chunkStart = chunkEnd;
    });
    for (; next < edits.size(); ++next) // at the very end
        builder.append(edits[next].inserted);
    m_text = builder.finish();

    std::vector<TextChange> changes;
    changes.reserve(edits.size());
    TextPosition shift = 0;
    for (const Edit &edit : edits) {
        changes.push_back({edit.position + shift, lengthOf(edit.removed), lengthOf(edit.inserted)});
        shift += lengthOf(edit.inserted) - lengthOf(edit.removed);
    }
    return changes;
}

} // namespace nolva
