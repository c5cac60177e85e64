#include "core/document/DocumentFile.h"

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

TEST(DocumentFile, RefusesWhatTheCodecRefuses)
{
    EXPECT_FALSE(nolva::readTextTree("ab\xC0\xAF", Encoding::Utf8).has_value());
    EXPECT_FALSE(nolva::readTextTree("a", Encoding::Utf16Le).has_value());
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
