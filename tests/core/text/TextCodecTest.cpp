/*
 * Checks the conversion between text and bytes in the four encodings, without byte-order marks.
 * Texts are encoded and decoded again through a helper around PieceDecoder, and must come back
 * unchanged. Other tests fix what happens to bytes that are no text, to an odd byte at the end of
 * UTF-16 and to unpaired surrogates.
 */
#include "core/text/TextCodec.h"

#include "core/text/PieceDecoder.h"

#include <gtest/gtest.h>

using namespace nolva;

namespace {

// The bytes (without their byte-order mark) decoded as the program decodes
// a file, in one piece; nothing when they are no text.
std::optional<std::u16string> decodeText(std::string_view bytes, Encoding encoding)
{
    PieceDecoder decoder(encoding);
    // decode writes through a bare pointer, so the buffer must have its full capacity beforehand.
    // The count it returns then cuts the text to its real length.
    std::u16string text(decoder.capacity(bytes.size()), u'\0');
    const std::optional<std::size_t> written = decoder.decode(bytes, true, text.data());
    if (!written)
        return std::nullopt;
    text.resize(*written);
    return text;
}

const Encoding allEncodings[] = {Encoding::Ansi, Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Utf8};

// These become parts of test names, where GoogleTest takes letters, digits and underscores.
std::string encodingName(Encoding e)
{
    switch (e) {
    case Encoding::Ansi: return "ANSI";
    case Encoding::Utf16Le: return "Unicode";
    case Encoding::Utf16Be: return "BigEndianUnicode";
    case Encoding::Utf8: return "UTF8";
    }
    return "?";
}

struct Sample {
    const char *name;
    std::u16string text;
};

// The last sample gives its length, 7, because a string built from the pointer alone would stop at
// the NUL.
const Sample samples[] = {
    {"empty", u""},
    {"ascii_with_crlf", u"abc\r\ndef"},
    {"japanese", u"日本語のテキスト、ｶﾀｶﾅ"},
    {"nec_and_ibm_characters", u"①Ⅰ㈱纊髙"},
    {"controls_and_nul", std::u16string(u"a\0b\x1A\x7F\tc", 7)},
};

} // namespace

class RoundTrip : public testing::TestWithParam<std::tuple<Encoding, Sample>> {};

TEST_P(RoundTrip, DecodeGivesBackWhatEncodeWrote)
{
    const auto &[encoding, sample] = GetParam();
    const std::optional<std::u16string> decoded = decodeText(encodeText(sample.text, encoding), encoding);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, sample.text);
}

INSTANTIATE_TEST_SUITE_P(EncodingsTimesTexts, RoundTrip,
                         testing::Combine(testing::ValuesIn(allEncodings), testing::ValuesIn(samples)),
                         [](const auto &info) {
                             // Four encodings by five samples make 20 tests, with names such as
                             // UTF8_japanese.
                             return encodingName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

TEST(EncodingIndex, OneTwoThreeElseAnsi)
{
    EXPECT_EQ(encodingFromIndex(1), Encoding::Utf16Le);
    EXPECT_EQ(encodingFromIndex(2), Encoding::Utf16Be);
    EXPECT_EQ(encodingFromIndex(3), Encoding::Utf8);
    for (int other : {0, -1, 4, 1000, INT32_MIN})
        EXPECT_EQ(encodingFromIndex(other), Encoding::Ansi) << other;
}

struct InvalidCase {
    const char *name;
    std::string bytes;
    Encoding encoding;
};

class InvalidBytes : public testing::TestWithParam<InvalidCase> {};

// Valid bytes before the bad one are not handed back: "ab\x80" gives no text at all, not "ab".
TEST_P(InvalidBytes, FailTheWholeDecode)
{
    EXPECT_FALSE(decodeText(GetParam().bytes, GetParam().encoding).has_value());
}

// The surrogate row spells U+D800 and the row after it U+110000, one past the last code point. A
// single byte fails as UTF-16 because it holds no whole unit.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidBytes,
    testing::Values(InvalidCase{"shift_jis_as_utf8", "\x93\xFA\x96\x7B", Encoding::Utf8},
                    InvalidCase{"lone_continuation_byte", "ab\x80", Encoding::Utf8},
                    InvalidCase{"truncated_sequence_at_end", "ab\xE3\x81", Encoding::Utf8},
                    InvalidCase{"overlong_slash", "\xC0\xAF", Encoding::Utf8},
                    InvalidCase{"encoded_surrogate", "\xED\xA0\x80", Encoding::Utf8},
                    InvalidCase{"beyond_u10ffff", "\xF4\x90\x80\x80", Encoding::Utf8},
                    InvalidCase{"single_byte_utf16le", "a", Encoding::Utf16Le},
                    InvalidCase{"single_byte_utf16be", "a", Encoding::Utf16Be}),
    [](const auto &info) { return std::string(info.param.name); });

// Once there is a whole unit, a spare byte is ignored: 61 00 62 in little endian is U+0061, and
// the 62 is dropped.
TEST(Utf16Decode, DropsAnOddLastByte)
{
    EXPECT_EQ(decodeText(std::string("a\0b", 3), Encoding::Utf16Le), std::u16string(u"a"));
    EXPECT_EQ(decodeText(std::string("\0ab", 3), Encoding::Utf16Be), std::u16string(u"a"));
}

TEST(Utf16Decode, TakesUnpairedSurrogatesUnchecked)
{
    // The bytes 00 D8 7A 00 give the units D800 and 007A, with no check that a low surrogate
    // follows.
    EXPECT_EQ(decodeText(std::string("\x00\xD8z\x00", 4), Encoding::Utf16Le), std::u16string(u"\xD800z"));
}

// The replacement is EF BF BD, U+FFFD, so a text with a lone surrogate does not survive a round
// trip through UTF-8. A proper pair becomes one four-byte sequence.
TEST(Utf8Encode, WritesALoneSurrogateAsReplacementCharacter)
{
    EXPECT_EQ(encodeText(u"a\xDC00z", Encoding::Utf8), "a\xEF\xBF\xBDz");
    EXPECT_EQ(encodeText(u"\U0001F600", Encoding::Utf8), "\xF0\x9F\x98\x80");
}
