#include "core/document/DocumentFile.h"
#include "core/document/TextFileReader.h"
#include "core/text/Cp932Codec.h"
#include "core/text/TextFile.h"

#include "FlatTextFile.h"

#include <gtest/gtest.h>

using nolva::Encoding;

// Reading goes through a buffer of 65536 units: a CR LF cut by it, a lone
// CR at its end, and a surrogate pair cut by a leaf must come out whole.
TEST(DocumentFile, ReadsBreaksAndPairsCutByPiecesWhole)
{
    for (const std::size_t before : {65535u, 65536u, 4095u}) {
        std::string bytes(before, 'x');
        bytes += "\r\n\xF0\x9F\x98\x80\ry\rz\n";
        const auto tree = nolva::readTextTree(bytes, Encoding::Utf8);
        ASSERT_TRUE(tree.has_value());
        EXPECT_EQ(tree->text().substr(before), u"\r\n\U0001F600\r\ny\r\nz\r\n") << before;
        EXPECT_EQ(tree->lineCount(), 5u);
    }
}

// Bytes are decoded 65536 at a time: a character of two, three or four
// bytes cut by that edge at any of its bytes comes out whole, and code page
// 932 text with no place to cut for longer than a piece too.
TEST(DocumentFile, ReadsCharactersCutByPiecesWhole)
{
    const std::u16string tail = u"日本\U0001F600語\r\n";
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Ansi, Encoding::Utf16Le, Encoding::Utf16Be}) {
        for (std::size_t shift = 0; shift < 8; ++shift) {
            std::u16string text(65536 / (encoding == Encoding::Utf8 || encoding == Encoding::Ansi ? 1 : 2) - shift,
                                u'x');
            text += encoding == Encoding::Ansi ? u"日本語\r\n" : tail;
            const auto tree = nolva::readTextTree(nolva::textFileContent(text, encoding), encoding);
            ASSERT_TRUE(tree.has_value()) << static_cast<int>(encoding) << " " << shift;
            EXPECT_EQ(tree->text(), text) << static_cast<int>(encoding) << " " << shift;
        }
    }
    // 字 is 8E 9A: both bytes could start a character, so no cut can fall in a run of it.
    const std::u16string kanji = std::u16string(40000, u'字') + u"\r\n" + std::u16string(50000, u'漢') +
                                 std::u16string(70000, u'字') + u"x";
    const std::string bytes = nolva::textFileContent(kanji, Encoding::Ansi);
    const auto tree = nolva::readTextTree(bytes, Encoding::Ansi);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->text(), kanji);
    // The same bytes a read at a time, as the program reads a file.
    nolva::TextFileReader reader(Encoding::Ansi);
    for (std::size_t at = 0; at < bytes.size(); at += 30001)
        ASSERT_TRUE(reader.read(std::string_view(bytes).substr(at, 30001)));
    const auto read = reader.finish();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text(), kanji);
}

// Reads of every size, down to a byte, cut characters anywhere, bad ones
// too: the text is the one the whole bytes decode to, or none when they
// are no text.
TEST(DocumentFile, ReadsTheSameTextWhereverTheReadsCut)
{
    const struct {
        Encoding encoding;
        std::string bytes;
    } cases[] = {
        {Encoding::Utf8, "a\xE6\x97\xA5\xF0\x9F\x98\x80\r\nb\xC3\xA9"},
        {Encoding::Utf8, "\xEF\xBB\xBFmark then \xE6\x97\xA5"},
        {Encoding::Utf8, "ok\xE6\x97"},         // cut by the end of the file
        {Encoding::Utf8, "ok\xE6\x97xy"},       // cut by a byte that continues nothing
        {Encoding::Ansi, "\x93\xFA\x96\x7B\r\n\x81\x20\xA0\xFD\x1A\x7F"}, // a lead before no trail; extra single bytes
        {Encoding::Ansi, "x\x93"},               // a lead byte at the end
        {Encoding::Utf16Le, std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE\r\0\n\0z", 13)}, // an odd last byte
        {Encoding::Utf16Be, std::string("\xD8\x3D\xDE\x00\0b", 6)},
        {Encoding::Utf16Le, "a"},
    };
    for (const auto &c : cases) {
        std::u16string whole;
        const bool isText = nolva::oracle::decodeTextFile(c.bytes, c.encoding, whole).has_value();
        for (std::size_t readSize = 1; readSize <= c.bytes.size(); ++readSize) {
            nolva::TextFileReader reader(c.encoding);
            for (std::size_t at = 0; at < c.bytes.size(); at += readSize)
                reader.read(std::string_view(c.bytes).substr(at, readSize));
            const auto read = reader.finish();
            ASSERT_EQ(read.has_value(), isText) << c.bytes << " read " << readSize;
            if (isText) {
                EXPECT_EQ(read->text(), whole) << c.bytes << " read " << readSize;
            }
        }
    }
}

TEST(DocumentFile, RefusesWhatTheCodecRefuses)
{
    EXPECT_FALSE(nolva::readTextTree("ab\xC0\xAF", Encoding::Utf8).has_value());
    EXPECT_FALSE(nolva::readTextTree("a", Encoding::Utf16Le).has_value());
    // Bad bytes in a later piece, and a character cut by the end of the file.
    EXPECT_FALSE(nolva::readTextTree(std::string(70000, 'a') + "\xFF", Encoding::Utf8).has_value());
    EXPECT_FALSE(nolva::readTextTree(std::string(70000, 'a') + "\xE6\x97", Encoding::Utf8).has_value());
    EXPECT_TRUE(nolva::readTextTree("", Encoding::Utf16Le).has_value());
}

TEST(DocumentFile, WritesTheMarkAndPairsThatStraddleLeaves)
{
    std::u16string text(4095, u'a');
    text += u"\U0001F600";
    const auto tree = nolva::readTextTree(nolva::textFileContent(text, Encoding::Utf8), Encoding::Utf8);
    ASSERT_TRUE(tree.has_value());
    for (const Encoding encoding : {Encoding::Ansi, Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Utf8})
        EXPECT_EQ(nolva::textFileContent(*tree, encoding), nolva::textFileContent(text, encoding));
}

// The ANSI question asked of the pieces finds what it finds in the whole
// text: the first character code page 932 cannot keep, wherever the pieces
// cut, and none in a text it keeps whole.
TEST(DocumentFile, FindsTheFirstCharacterNotInCp932AcrossPieces)
{
    const std::size_t leaf = nolva::TextTree::maxLeaf();
    for (const std::size_t at : {std::size_t{0}, leaf - 1, leaf, 2 * leaf + 1, 3 * leaf - 1}) {
        std::u16string text(3 * leaf, u'字');
        text[at] = u'\u00E9'; // é
        const auto tree = nolva::readTextTree(nolva::textFileContent(text, Encoding::Utf8), Encoding::Utf8);
        ASSERT_TRUE(tree.has_value());
        ASSERT_EQ(nolva::firstCharacterNotInCp932(text), at);
        EXPECT_EQ(nolva::firstCharacterNotInCp932(*tree), static_cast<nolva::TextPosition>(at));
    }
    const auto kept = nolva::readTextTree(nolva::textFileContent(std::u16string(3 * leaf, u'字'), Encoding::Utf8),
                                          Encoding::Utf8);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(nolva::firstCharacterNotInCp932(*kept), std::nullopt);
}
