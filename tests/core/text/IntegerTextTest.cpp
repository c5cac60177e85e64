/*
 * Pins down which texts are read as a 32-bit integer and which give no value, how an integer is
 * written as text, and how the message for a refused text quotes it. Reading is driven by a table
 * whose rows run through one comparison; writing and the message have plain tests of their own.
 */
#include "core/text/IntegerText.h"

#include <gtest/gtest.h>

using namespace nolva;

// An empty value means that the text must be refused, which keeps a refusal apart from a text that
// reads as 0.
struct IntCase {
    const char *name;
    std::u16string text;
    std::optional<std::int32_t> value;
};

class StrToInt : public testing::TestWithParam<IntCase> {};

TEST_P(StrToInt, ReadsAsTheProgramExpects)
{
    EXPECT_EQ(strToInt(GetParam().text), GetParam().value);
}

// Blanks may lead but not trail, and a sign comes before a hex prefix. Decimal must fit the signed
// range, so 2147483648 is refused, while hex may fill all 32 bits and is taken as a bit pattern:
// $80000000 gives INT32_MIN and $FFFFFFFF gives -1. A ninth hex digit, as in $100000000, is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToInt,
    testing::Values(IntCase{"zero", u"0", 0}, IntCase{"leading_blanks", u"  12", 12},
                    IntCase{"minus", u"-5", -5}, IntCase{"plus", u"+7", 7}, IntCase{"leading_zeros", u"007", 7},
                    IntCase{"dollar_hex", u"$1F", 31}, IntCase{"x_hex", u"x1f", 31}, IntCase{"X_hex", u"X10", 16},
                    IntCase{"0x_hex", u"0x10", 16}, IntCase{"0X_hex", u"0X10", 16},
                    IntCase{"negative_hex", u"-$10", -16}, IntCase{"largest", u"2147483647", INT32_MAX},
                    IntCase{"smallest", u"-2147483648", INT32_MIN}, IntCase{"hex_wraps", u"$FFFFFFFF", -1},
                    IntCase{"hex_sign_bit", u"$80000000", INT32_MIN},
                    IntCase{"empty", u"", std::nullopt}, IntCase{"blank_only", u" ", std::nullopt},
                    IntCase{"trailing_blank", u"12 ", std::nullopt}, IntCase{"trailing_letter", u"1a", std::nullopt},
                    IntCase{"above_range", u"2147483648", std::nullopt},
                    IntCase{"below_range", u"-2147483649", std::nullopt},
                    IntCase{"huge", u"99999999999999999999", std::nullopt},
                    IntCase{"prefix_only", u"$", std::nullopt}, IntCase{"0x_only", u"0x", std::nullopt},
                    IntCase{"hex_beyond_32_bits", u"$100000000", std::nullopt},
                    IntCase{"two_signs", u"--1", std::nullopt}, IntCase{"decimal_point", u"1.0", std::nullopt},
                    IntCase{"fullwidth_digits", u"１２", std::nullopt}, IntCase{"tab", u"\t1", std::nullopt},
                    IntCase{"comma_inside", u"3,12", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IntToStr, WritesDecimalWithMinusOnly)
{
    EXPECT_EQ(intToStr(0), u"0");
    EXPECT_EQ(intToStr(57), u"57");
    EXPECT_EQ(intToStr(-1), u"-1");
    EXPECT_EQ(intToStr(INT32_MIN), u"-2147483648");
    EXPECT_EQ(intToStr(INT32_MAX), u"2147483647");
}

TEST(StrToInt, MessageQuotesTheText)
{
    EXPECT_EQ(notAnIntegerMessage(u"3,12"), u"'3,12' は整数ではありません");
    EXPECT_EQ(notAnIntegerMessage(u""), u"'' は整数ではありません");
    // A long text is cut to its first 256 units and an ellipsis, still inside the quotes.
    EXPECT_EQ(notAnIntegerMessage(std::u16string(100000, u'x')), u"'" + std::u16string(256, u'x') + u"…' は整数ではありません");
}
