#include "core/base/ContentHash.h"

#include <gtest/gtest.h>

// The values are FNV-1a's own: what one build wrote into a journal or the
// ledger, any other build reads back the same.
TEST(ContentHash, IsFnv1a64)
{
    EXPECT_EQ(nolva::contentHash(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(nolva::contentHash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(nolva::contentHash("foobar"), 0x85944171f73967e8ull);
    EXPECT_NE(nolva::contentHash(std::string_view("a\0", 2)), nolva::contentHash("a"));
}
