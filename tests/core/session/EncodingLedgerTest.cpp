/*
 * Writes ledger entries to bytes and parses them back, first intact and then cut or altered, to
 * pin that a bad record costs only itself.
 */
#include "core/session/EncodingLedger.h"

#include <gtest/gtest.h>

using nolva::WrittenEncoding;

namespace {

// The values strain the format: a comma, a line break, a tab and multi-byte characters in the
// paths, the largest 64-bit number, and zeros.
const std::vector<WrittenEncoding> entries = {
    {"/home/u/a, with comma.txt", 12, 0xFFFFFFFFFFFFFFFFull, 3},
    {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC\n\t.txt", 0, 7, 0},
};

} // namespace

TEST(EncodingLedger, GivesBackWhatItRecorded)
{
    EXPECT_EQ(nolva::parseEncodingLedger(nolva::encodingLedgerContent(entries)), entries);
    EXPECT_TRUE(nolva::parseEncodingLedger(nolva::encodingLedgerContent({})).empty());
}

TEST(EncodingLedger, KeepsOnlyWholeRecordsOfADamagedLedger)
{
    const std::string whole = nolva::encodingLedgerContent(entries);
    // Cut anywhere inside the second record: the first one stays.
    const std::size_t secondStart = nolva::encodingLedgerContent({entries[0]}).size();
    for (std::size_t cut = secondStart; cut < whole.size(); ++cut)
        EXPECT_EQ(nolva::parseEncodingLedger(whole.substr(0, cut)), std::vector{entries[0]}) << cut;

    std::string badIndex = whole;
    // Only the first '3' in the bytes changes, which spoils the first record; the parser must drop
    // it and still find the second.
    badIndex[whole.find('3')] = '7';
    EXPECT_EQ(nolva::parseEncodingLedger(badIndex), std::vector{entries[1]});
    EXPECT_TRUE(nolva::parseEncodingLedger("APG,/x,3,0\r\n").empty());
    EXPECT_TRUE(nolva::parseEncodingLedger("").empty());
}
