/*
 * Checks that Expected holds either a value or an error, also when both have one type, when there
 * is no value to hold, and when the value can only be moved.
 */
#include "core/base/Expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using nolva::Expected;
using nolva::Unexpected;

namespace {

Expected<int, std::string> halve(int n)
{
    if (n % 2)
        return Unexpected(std::string("odd"));
    return n / 2;
}

} // namespace

TEST(Expected, HoldsTheValueOrTheError)
{
    const auto half = halve(8);
    ASSERT_TRUE(half);
    EXPECT_EQ(*half, 4);
    const auto none = halve(3);
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error(), "odd");
}

// A message as the value and a message as the error stay apart.
TEST(Expected, ValueAndErrorOfOneTypeKeepApart)
{
    // Both sides are strings, so only the Unexpected wrapper marks the second as an error.
    const Expected<std::string, std::string> value = std::string("text");
    const Expected<std::string, std::string> error = Unexpected(std::string("failed"));
    EXPECT_TRUE(value);
    EXPECT_EQ(*value, "text");
    EXPECT_FALSE(error);
    EXPECT_EQ(error.error(), "failed");
}

TEST(Expected, VoidSaysOnlyWhetherItWorked)
{
    // Made without arguments, the void form counts as success.
    const Expected<void, std::string> done;
    EXPECT_TRUE(done);
    const Expected<void, std::string> failed = Unexpected(std::string("no"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no");
}

TEST(Expected, MovesAValueThatCannotBeCopied)
{
    Expected<std::unique_ptr<int>, std::string> held = std::make_unique<int>(7);
    // The move makes the dereference give an rvalue; a plain *held would ask for the copy that
    // unique_ptr forbids.
    const std::unique_ptr<int> taken = *std::move(held);
    EXPECT_EQ(*taken, 7);
}
