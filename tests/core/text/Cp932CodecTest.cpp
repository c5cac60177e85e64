/*
 * Compares decodeCp932 and encodeCp932 with reference data for Windows, then pins single cases by
 * hand. One reference is the table a Python script prints, read through a pipe; the other is a
 * file of best-fit rows for characters without an exact code. Decoding is checked for each table
 * entry alone and for all of them joined, and encoding for the characters in the table and for the
 * rest of the BMP outside the surrogates. Size checks on the loaded data keep a missing script or
 * file from passing as success. The last cases cover firstCharacterNotInCp932.
 */
#include "core/text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace nolva;

namespace {

struct TableEntry {
    std::string bytes;
    char16_t character;
};

// Shows bytes as hex pairs, so that failures stay readable for bytes that are not valid text in
// the terminal.
std::string hexOf(std::string_view bytes)
{
    std::string hex;
    char buffer[4];
    // Going through unsigned char matters: a negative char would widen to an int and print as
    // FFFFFF81, not as 81.
    for (unsigned char b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", b);
        hex += buffer;
    }
    return hex;
}

// The reference table, made by Python's cp932 codec when the test runs.
const std::vector<TableEntry> &windowsTable()
{
    // The lambda runs at the first call only, so the script is started once and the tests share
    // its table.
    static const std::vector<TableEntry> table = [] {
        std::vector<TableEntry> entries;
        FILE *pipe = popen("python3 '" NOLVA_CP932_TABLE_SCRIPT "'", "r");
        // An empty table is the sign of failure here; the tests that assert on the table's size
        // stop on it.
        if (!pipe)
            return entries;
        unsigned bytes = 0, character = 0;
        char hex[8];
        // Reads pairs of hex bytes and hex code point until one does not parse; the width 7 leaves
        // room for the terminator in hex.
        while (std::fscanf(pipe, "%7s %x", hex, &character) == 2) {
            std::sscanf(hex, "%x", &bytes);
            // The number of digits tells one byte from two: "82A0" becomes 82 A0, while "41"
            // becomes the single byte 41.
            std::string seq;
            if (std::string_view(hex).size() == 4)
                seq += static_cast<char>(bytes >> 8);
            seq += static_cast<char>(bytes & 0xFF);
            entries.push_back({seq, static_cast<char16_t>(character)});
        }
        pclose(pipe);
        return entries;
    }();
    return table;
}

// Where a character has several byte sequences, Windows writes the JIS X
// 0208 one, then the NEC row 13 one (87xx), then the IBM extension
// (FA40-FC4B), and the NEC-selected IBM extension (ED40-EEFC) last.
int windowsPreference(std::string_view bytes)
{
    // The lowest number wins. A single byte comes before any pair.
    if (bytes.size() == 1)
        return 0;
    const unsigned lead = static_cast<unsigned char>(bytes[0]);
    if (lead == 0x87)
        return 2;
    if (lead >= 0xFA && lead <= 0xFC)
        return 3;
    if (lead == 0xED || lead == 0xEE)
        return 4;
    return 1;
}

} // namespace

TEST(Cp932Table, DecodesEveryByteSequenceAsWindows)
{
    const auto &table = windowsTable();
    ASSERT_GT(table.size(), 7000u) << "python3 did not produce the reference table";
    // Each mismatch is counted, but only the first ten are printed.
    int wrong = 0;
    for (const auto &entry : table) {
        const std::u16string decoded = decodeCp932(entry.bytes);
        if (decoded != std::u16string(1, entry.character) && ++wrong <= 10)
            ADD_FAILURE() << hexOf(entry.bytes) << " decodes to U+" << std::hex
                          << (decoded.empty() ? 0 : int(decoded[0])) << ", Windows gives U+"
                          << int(entry.character);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Cp932Table, DecodesTheWholeTableInOnePiece)
{
    // Joined entries also show that a sequence ends where it should: a byte too many or too few
    // taken would shift what follows.
    std::string bytes;
    std::u16string expected;
    for (const auto &entry : windowsTable()) {
        bytes += entry.bytes;
        expected += entry.character;
    }
    EXPECT_EQ(decodeCp932(bytes), expected);
}

TEST(Cp932Table, EncodesEveryCharacterAsWindows)
{
    std::map<char16_t, std::string> preferred;
    for (const auto &entry : windowsTable()) {
        // emplace leaves an existing entry alone, so a later sequence replaces it only when it
        // ranks strictly lower in windowsPreference.
        auto [it, inserted] = preferred.emplace(entry.character, entry.bytes);
        if (!inserted && windowsPreference(entry.bytes) < windowsPreference(it->second))
            it->second = entry.bytes;
    }
    ASSERT_GT(preferred.size(), 7000u);
    int wrong = 0;
    for (const auto &[character, bytes] : preferred) {
        const std::string encoded = encodeCp932(std::u16string(1, character));
        if (encoded != bytes && ++wrong <= 10)
            ADD_FAILURE() << "U+" << std::hex << int(character) << " encodes to " << hexOf(encoded)
                          << ", Windows gives " << hexOf(bytes);
    }
    EXPECT_EQ(wrong, 0);
}

// Microsoft's best-fit rows for the characters without an exact code.
std::map<char16_t, std::string> windowsBestFits()
{
    std::map<char16_t, std::string> rows;
    FILE *file = std::fopen(NOLVA_CP932_BEST_FIT, "r");
    if (!file)
        return rows;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        unsigned character = 0;
        char hex[8];
        // Lines that are not of the form "U+A2 8191" are passed over.
        if (std::sscanf(line, "U+%x %7s", &character, hex) != 2)
            continue;
        std::string bytes;
        // Two digits make one byte, so "8191" gives 81 91.
        for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
            unsigned byte = 0;
            std::sscanf(hex + i, "%2x", &byte);
            bytes += static_cast<char>(byte);
        }
        rows.emplace(static_cast<char16_t>(character), bytes);
    }
    std::fclose(file);
    return rows;
}

TEST(Cp932Table, EncodesEveryCharacterWithoutACodeAsWindows)
{
    // Only the keys matter here, so it makes no difference which of several byte sequences is
    // kept.
    std::map<char16_t, std::string> exact;
    for (const auto &entry : windowsTable())
        exact.emplace(entry.character, entry.bytes);
    const auto bestFits = windowsBestFits();
    // Guards against a file that is missing or partly read, which would turn the expected bytes
    // into "?".
    ASSERT_EQ(bestFits.size(), 84u);

    // Every BMP character without an exact code: its best-fit row, else "?".
    int checked = 0;
    int wrong = 0;
    // The counter is wider than char16_t, which would wrap from FFFF to 0 and never end the loop.
    // Surrogates are skipped because they are not characters by themselves.
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (exact.contains(c) || (c >= 0xD800 && c <= 0xDFFF))
            continue;
        ++checked;
        const auto row = bestFits.find(static_cast<char16_t>(c));
        const std::string expected = row != bestFits.end() ? row->second : "?";
        const std::string encoded = encodeCp932(std::u16string(1, static_cast<char16_t>(c)));
        if (encoded != expected && ++wrong <= 10)
            ADD_FAILURE() << "U+" << std::hex << int(c) << " encodes to " << hexOf(encoded)
                          << ", Windows gives " << hexOf(expected);
    }
    // Shows that the loop really covered the BMP and did not skip its way to success.
    EXPECT_GT(checked, 50000);
    EXPECT_EQ(wrong, 0);
}

struct DecodeCase {
    const char *name;
    std::string bytes;
    std::u16string text;
};

class Cp932Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, GivesWindowsText)
{
    EXPECT_EQ(decodeCp932(GetParam().bytes), GetParam().text);
}

// A lead byte without a valid partner becomes U+30FB. The blank after 81 is kept as text, whereas
// 85 40 is taken as one unassigned pair and gives a single U+30FB before the z.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Decode,
    testing::Values(
        DecodeCase{"CtrlZ_DelAndFs_keep_their_values", "\x1A\x1C\x7F", u"\x001A\x001C\x007F"},
        DecodeCase{"bytes_icu_refuses", "\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
        DecodeCase{"lead_byte_before_a_blank", "\x81 a", u"\u30FB a"},
        DecodeCase{"unassigned_pair", "\x85\x40z", u"\u30FBz"},
        DecodeCase{"lead_byte_at_the_end", "a\x82", u"a\u30FB"},
        DecodeCase{"half_width_katakana_and_kanji", "\xB1\x88\x9F", u"\uFF71\u4E9C"},
        DecodeCase{"empty", "", u""}),
    [](const auto &info) { return std::string(info.param.name); });

struct EncodeCase {
    const char *name;
    std::u16string text;
    std::string bytes;
};

class Cp932Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Cp932Encode, GivesWindowsBytes)
{
    // Compared as hex, so a failure prints the byte values.
    EXPECT_EQ(hexOf(encodeCp932(GetParam().text)), hexOf(GetParam().bytes));
}

// A character with neither a code nor a best fit becomes one "?", and a surrogate pair counts as
// one character. A best fit may be two bytes long, as for the cent sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Encode,
    testing::Values(
        EncodeCase{"CtrlZ_DelAndFs_keep_their_values", u"\x001A\x001C\x007F", "\x1A\x1C\x7F"},
        EncodeCase{"characters_of_the_bytes_icu_refuses", u"\u0080\uF8F0\uF8F3", "\x80\xA0\xFF"},
        EncodeCase{"yen_sign_falls_back_to_backslash", u"\u00A5", "\x5C"},
        EncodeCase{"wave_dash_has_no_best_fit", u"\u301C\u2212\u2014", "???"},
        EncodeCase{"accented_letter_takes_its_best_fit", u"caf\u00E9", "cafe"},
        EncodeCase{"cent_sign_takes_the_fullwidth_one", u"\u00A2", "\x81\x91"},
        EncodeCase{"lone_surrogate_becomes_question_mark", u"a\xD800z", "a?z"},
        EncodeCase{"emoji_becomes_one_question_mark", u"a\U0001F600z", "a?z"},
        EncodeCase{"empty", u"", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Cp932Encode, KeepsASurrogatePairSplitAcrossBuffers)
{
    // The encoder works in chunks of 16384 code units; a pair across the
    // boundary must still become a single "?".
    std::u16string text(16383, u'a');
    // The high surrogate lands at index 16383, the last of the first chunk, and the low one at
    // 16384, the first of the next.
    text += u"\U0001F600b";
    const std::string bytes = encodeCp932(text);
    EXPECT_EQ(bytes, std::string(16383, 'a') + "?b");
}

struct ScanCase {
    const char *name;
    std::u16string text;
    // An index in UTF-16 code units, or no value when the whole text survives encoding.
    std::optional<std::size_t> first;
};

class Cp932Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Cp932Scan, FindsTheFirstCharacterThatWouldChange)
{
    EXPECT_EQ(firstCharacterNotInCp932(GetParam().text), GetParam().first);
}

// Being encodable is not enough: U+00A5 is written as 5C, which reads back as a backslash, so it
// is reported at index 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp932Scan,
    testing::Values(ScanCase{"japanese_text", u"日本語ｶﾅ\r\n①Ⅰ", std::nullopt},
                    ScanCase{"windows_only_bytes", u"\u0080\uF8F0\x1A", std::nullopt},
                    ScanCase{"accented_letter", u"ab\u00E9", 2},
                    ScanCase{"fallback_is_still_a_change", u"a\u00A5", 1},
                    ScanCase{"emoji", u"x\U0001F600", 1},
                    ScanCase{"empty", u"", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
