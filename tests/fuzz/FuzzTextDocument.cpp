// The document against a plain string: random edits, typing, undo, redo,
// loads, Replace All, line and row queries and searches, and after each
// step the same text, the same lines and the same answers, and a sound
// tree. The input's first byte chooses tiny leaves and parents, so that a
// text of a few hundred units is a tree several levels deep.

#include "core/document/DocumentSearch.h"
#include "core/document/TextDocument.h"
#include "core/search/LiteralSearch.h"
#include "core/search/ReplaceAll.h"

#include "FlatFind.h"
#include "FlatReplaceAll.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The model counts in the string's sizes, the document in TextPosition.
nolva::TextPosition pos(std::size_t units)
{
    return static_cast<nolva::TextPosition>(units);
}

// Reads the fuzzer's bytes as numbers; zeros once they run out.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::size_t upTo(std::size_t limit) // 0 .. limit
    {
        const std::size_t value = byte() | byte() << 8 | byte() << 16;
        return limit == 0 ? 0 : value % (limit + 1);
    }
    // Short texts from pieces that matter here: breaks of every kind, case
    // pairs, a surrogate pair and a lone half; now and then a long run that
    // fills several leaves.
    std::u16string text()
    {
        static const std::u16string_view pieces[] = {u"a", u"A", u"\r\n", u"\r", u"\n", u"\u00DF", u"k", u"\u212A",
                                                     u"\U0001F600", u"\xD83D", u"\u2029", u"ab", u"\r\n\r\n"};
        const unsigned count = byte();
        if (count >= 250)
            return std::u16string(upTo(600), u"xa\n"[count % 3]);
        std::u16string result;
        for (unsigned i = 0; i < count % 8; ++i)
            result += pieces[byte() % std::size(pieces)];
        return result;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The document as a string, its history as whole texts.
struct Model {
    std::u16string text;
    std::vector<std::u16string> undo, redo;
    // The open run of typing: where it starts, how much it has inserted.
    bool typing = false;
    std::size_t runStart = 0;
    std::size_t runInserted = 0;

    void remember(const std::u16string &before)
    {
        undo.push_back(before);
        redo.clear();
        typing = false;
    }
};

std::size_t modelLineStart(const std::u16string &text, std::size_t line)
{
    std::size_t position = 0;
    for (std::size_t k = 0; k < line; ++k)
        position = text.find(u'\n', position) + 1;
    return position;
}

void checkLines(const nolva::TextTree &tree, const std::u16string &text, Input &input)
{
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
    check(tree.length() == pos(text.size()) && tree.lineCount() == pos(lines));
    for (int k = 0; k < 3; ++k) {
        const std::size_t position = input.upTo(text.size());
        const auto line = static_cast<std::size_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), u'\n'));
        check(tree.lineOfPosition(pos(position)) == pos(line));
        const std::size_t start = modelLineStart(text, line);
        check(tree.lineStart(pos(line)) == pos(start));
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        else if (end > start && text[end - 1] == u'\r')
            --end;
        check(tree.lineEnd(pos(line)) == pos(end));
        if (position < text.size())
            check(tree.at(pos(position)) == text[position]);
    }
}

void checkSearch(const nolva::TextTree &tree, const std::u16string &text, Input &input)
{
    const std::u16string find = input.text().substr(0, 6);
    const bool matchCase = input.byte() & 1;
    const std::vector<std::size_t> inFlatText = nolva::occurrencesToReplace(text, find, matchCase);
    check(nolva::occurrencesToReplace(tree, find, matchCase) ==
          std::vector<nolva::TextPosition>(inFlatText.begin(), inFlatText.end()));
    auto compiled = nolva::LiteralSearch::compile(find, matchCase);
    if (const auto *search = std::get_if<nolva::LiteralSearch>(&compiled)) {
        const std::size_t from = input.upTo(text.size() + 1);
        check(nolva::findDown(tree, *search, pos(from)) == search->findDown(text, from));
        check(nolva::findUp(tree, *search, pos(from)) == nolva::oracle::findUp(*search, text, pos(from)));
    }
}

void checkTree(const nolva::TextTree &tree)
{
    check(tree.checkInvariants().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    // No tree outlives an input, so each may choose its own node sizes.
    static constexpr std::array<nolva::TextTree::NodeSizes, 4> shapes{{{4, 2}, {5, 3}, {8, 4}, {64, 16}}};
    nolva::TextTree::setNodeSizes(shapes[input.byte() % shapes.size()]);
    nolva::TextDocument document;
    Model model;
    // A snapshot keeps the text it was taken of, whatever the document does.
    nolva::TextTree snapshot;
    std::u16string snapshotText;
    for (int step = 0; step < 64 && !input.empty(); ++step) {
        const unsigned op = input.byte() % 10;
        const std::size_t position = input.upTo(model.text.size());
        const std::size_t length = input.upTo(std::min<std::size_t>(model.text.size() - position, 64));
        switch (op) {
        case 0:
        case 1: {
            const std::u16string text = op == 0 ? input.text() : std::u16string();
            if (model.text.size() + text.size() > 6000)
                break;
            const std::u16string before = model.text;
            model.text.replace(position, length, text);
            model.remember(before);
            check(document.replace(pos(position), pos(length), text) ==
                  nolva::TextChange{pos(position), pos(length), pos(text.size())});
            break;
        }
        case 2: {
            // A typed character, or one taken by Backspace or Delete.
            // A key types at least a character; no text is Backspace or Delete.
            const std::u16string typed = input.byte() & 1 ? std::u16string() : input.text().substr(0, 3);
            const bool deleting = typed.empty();
            const std::u16string &text = typed;
            const std::size_t taken =
                deleting ? std::min<std::size_t>(model.text.size() - position, 1 + length % 2) : length;
            bool joins = false;
            if (model.typing && !deleting && taken == 0 && !text.empty() && model.runInserted > 0 &&
                position == model.runStart + model.runInserted) {
                joins = true;
                model.runInserted += text.size();
            } else if (model.typing && deleting && taken > 0 && model.runInserted == 0 &&
                       (position + taken == model.runStart || position == model.runStart)) {
                joins = true;
                model.runStart = position;
            }
            if (!joins) {
                const std::u16string before = model.text;
                model.remember(before);
                model.typing = true;
                model.runStart = position;
                model.runInserted = text.size();
            }
            model.text.replace(position, taken, text);
            document.type(pos(position), pos(taken), text);
            break;
        }
        case 3:
        case 4: {
            auto &from = op == 3 ? model.undo : model.redo;
            auto &to = op == 3 ? model.redo : model.undo;
            check((op == 3 ? document.canUndo() : document.canRedo()) == !from.empty());
            op == 3 ? document.undo() : document.redo();
            // With nothing to take back or make again, a run of typing goes on.
            if (!from.empty()) {
                to.push_back(model.text);
                model.text = from.back();
                from.pop_back();
                model.typing = false;
            }
            break;
        }
        case 5: {
            model.text = input.text();
            model.undo.clear();
            model.redo.clear();
            model.typing = false;
            document.load(nolva::TextTree::fromText(model.text));
            break;
        }
        case 6: {
            const std::u16string find = input.text().substr(0, 5), with = input.text().substr(0, 5);
            const bool matchCase = input.byte() & 1;
            const std::optional<std::u16string> replaced = nolva::oracle::replaceAll(model.text, find, with, matchCase);
            const bool changed = replaced && *replaced != model.text;
            check(nolva::replaceAll(document, find, with, matchCase) == changed);
            if (changed) {
                const std::u16string before = model.text;
                model.text = *replaced;
                model.remember(before);
            }
            break;
        }
        case 7:
            checkSearch(document.text(), model.text, input);
            break;
        case 8:
            document.clearHistory();
            model.undo.clear();
            model.redo.clear();
            model.typing = false;
            break;
        case 9:
            snapshot = document.text().snapshot();
            snapshotText = model.text;
            break;
        }
        check(document.text().text() == model.text);
        check(snapshot.text() == snapshotText);
        checkTree(snapshot);
        checkTree(document.text());
        checkLines(document.text(), model.text, input);
    }
    return 0;
}
