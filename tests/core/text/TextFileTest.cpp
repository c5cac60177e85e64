/*
 * Checks whole files as bytes: the mark and text that are written for an encoding, and the text
 * that is read back with its mark removed and its breaks made CR LF. Small cases sit in tables,
 * with written bytes compared as hex. Golden files from a directory set by the build go both ways,
 * from bytes to text and back to the same bytes.
 */
#include "core/text/TextFile.h"

#include "core/document/DocumentFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

using namespace nolva;

namespace {

// Makes a failed comparison readable, as the bytes hold marks and NULs. The loop variable is
// unsigned because a negative char would index before the digits: EF must give 14 and 15.
std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string golden(const std::string &name)
{
    // Binary mode keeps line breaks as they are on disk. A file that does not open fails the test
    // but does not stop it, and the caller goes on with an empty string.
    std::ifstream in(std::string(NOLVA_GOLDEN_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// The text a file's bytes decode to as the program reads them, nothing
// when they are no text.
std::optional<std::u16string> readTextFileContent(std::string_view bytes, Encoding encoding)
{
    const auto tree = readTextTree(bytes, encoding);
    if (!tree)
        return std::nullopt;
    return tree->text();
}

// The breaks are CR LF because reading turns the others into that. A golden file with a lone LF
// could not be written back to the same bytes.
const std::u16string goldenText = u"日本語のテキスト\r\n二行目 ｶﾅ ①\r\n";

} // namespace

struct WriteCase {
    const char *name;
    int index;
    const char *bytes;
};

class TextFileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(TextFileWrite, WritesMarkThenTextAndNothingAfter)
{
    EXPECT_EQ(hexOf(textFileContent(u"a\r\nb", encodingFromIndex(GetParam().index))), GetParam().bytes);
}

// ANSI has no mark, so its four characters are four bytes; UTF-16 needs two for the mark and eight
// for the text. An index outside 1 to 3 writes ANSI.
INSTANTIATE_TEST_SUITE_P(
    ACrLfB, TextFileWrite,
    testing::Values(WriteCase{"Unicode", 1, "FF FE 61 00 0D 00 0A 00 62 00"},
                    WriteCase{"BigEndianUnicode", 2, "FE FF 00 61 00 0D 00 0A 00 62"},
                    WriteCase{"UTF8", 3, "EF BB BF 61 0D 0A 62"},
                    WriteCase{"ANSI", 0, "61 0D 0A 62"},
                    WriteCase{"index_above_3_is_ANSI", 7, "61 0D 0A 62"},
                    WriteCase{"negative_index_is_ANSI", -1, "61 0D 0A 62"}),
    [](const auto &info) { return std::string(info.param.name); });

struct ReadCase {
    const char *name;
    std::string bytes;
    Encoding encoding;
    std::u16string text;
};

class TextFileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TextFileRead, GivesTheText)
{
    const std::optional<std::u16string> text = readTextFileContent(GetParam().bytes, GetParam().encoding);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, GetParam().text);
}

// A mark is dropped when it belongs to the encoding being read. FF FE read as big endian stays in
// the text as U+FFFE, and 61 00 after it becomes U+6100. "abc" as little endian gives U+6261 from
// its first two bytes and loses the third. The literals are split after a mark because a hex
// escape would otherwise take the a as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileRead,
    testing::Values(
        ReadCase{"utf8_without_mark", "a\r\nb", Encoding::Utf8, u"a\r\nb"},
        ReadCase{"utf8_mark_skipped", "\xEF\xBB\xBF" "a", Encoding::Utf8, u"a"},
        // EF is a lead byte and EF BB no character: one substitute for the pair.
        ReadCase{"utf8_mark_read_as_ansi", "\xEF\xBB\xBF" "a", Encoding::Ansi, u"\u30FB\uFF7Fa"},
        ReadCase{"little_endian_mark_read_as_big_endian", std::string("\xFF\xFE" "a\0", 4),
                 Encoding::Utf16Be, u"\uFFFE\u6100"},
        ReadCase{"little_endian_with_its_mark", std::string("\xFF\xFE" "a\0", 4), Encoding::Utf16Le, u"a"},
        ReadCase{"three_bytes_as_unicode", "abc", Encoding::Utf16Le, u"\u6261"},
        ReadCase{"lf_only", "a\nb\n", Encoding::Utf8, u"a\r\nb\r\n"},
        ReadCase{"every_kind_of_break", "a\nb\rc\r\nd\n\re", Encoding::Ansi, u"a\r\nb\r\nc\r\nd\r\n\r\ne"},
        ReadCase{"empty_file", "", Encoding::Utf16Le, u""},
        ReadCase{"mark_only", "\xFE\xFF", Encoding::Utf16Be, u""},
        ReadCase{"nul_kept_whole", std::string("a\0b", 3), Encoding::Utf8, std::u16string(u"a\0b", 3)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFileRead, FailsForBytesThatAreNoText)
{
    EXPECT_FALSE(readTextFileContent(golden("sjis.txt"), Encoding::Utf8).has_value());
    // The mark is taken off first, which leaves one byte and no whole unit. With the mark counted
    // in, three bytes would have passed as one unit and a spare byte.
    EXPECT_FALSE(readTextFileContent("\xFF\xFE" "a", Encoding::Utf16Le).has_value());
}

struct GoldenCase {
    const char *file;
    Encoding encoding;
};

class GoldenFile : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFile, ReadsToTheSameTextAndWritesTheSameBytes)
{
    const std::string bytes = golden(GetParam().file);
    const std::optional<std::u16string> text = readTextFileContent(bytes, GetParam().encoding);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, goldenText);
    // Comparing the whole file also covers its mark, which is not part of the text that was read.
    EXPECT_EQ(hexOf(textFileContent(*text, GetParam().encoding)), hexOf(bytes));
}

INSTANTIATE_TEST_SUITE_P(Files, GoldenFile,
                         testing::Values(GoldenCase{"sjis.txt", Encoding::Ansi},
                                         GoldenCase{"utf8-bom.txt", Encoding::Utf8},
                                         GoldenCase{"utf16le-bom.txt", Encoding::Utf16Le},
                                         GoldenCase{"utf16be-bom.txt", Encoding::Utf16Be}),
                         [](const auto &info) {
                             // Dots and hyphens are not allowed in a test name, so utf8-bom.txt
                             // becomes utf8_bom_txt. The cast is needed because isalnum is
                             // undefined for negative values other than EOF.
                             std::string name = info.param.file;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(GoldenFile, MarkOnlyAndMixedBreaks)
{
    // A file with nothing but its mark is an empty text, not a failed read, so the result must
    // hold a value.
    EXPECT_EQ(readTextFileContent(golden("bom-only-utf8.txt"), Encoding::Utf8), std::u16string());
    EXPECT_EQ(readTextFileContent(golden("mixed-breaks-utf8.txt"), Encoding::Utf8),
              std::u16string(u"a\r\nb\r\nc\r\nd\r\n\r\ne"));
}
