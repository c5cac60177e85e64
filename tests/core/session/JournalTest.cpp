#include "core/session/Journal.h"

#include "core/base/ContentHash.h"

#include <gtest/gtest.h>

using namespace nolva;

namespace {

JournalHeader header()
{
    JournalHeader h;
    h.slot = 'B';
    h.path = "/home/u/日記\n.txt";
    h.encodingIndex = 0;
    h.stamp = {true, 2049, 1234567, 11, 1700000000123456789, 1700000000223456789, 42};
    return h;
}

const std::u16string base = u"abc\r\n日本語\0x";

std::string logOf(const std::vector<JournalEdit> &edits)
{
    std::string log;
    for (const JournalEdit &edit : edits)
        log += journalEditRecord(edit);
    return log;
}

const std::vector<JournalEdit> edits = {
    {1000, 3, 0, u"XY"},           // typed in the first line
    {2000, 0, 1, u""},             // a Delete at the start
    {3000, 4, 2, u"\r\n\r\n\xD83D"}, // a break replaced, half a pair left as typed
};

std::string flipped(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace

TEST(Journal, BaseAndEditsGiveTheTextBack)
{
    const JournalRecovery r = recoverJournal(journalBaseContent(header(), base), logOf(edits));
    ASSERT_TRUE(r.journal);
    EXPECT_EQ(r.journal->header, header());
    EXPECT_EQ(r.journal->text, u"bcXY\r\n\r\n\xD83D日本語\0x");
    EXPECT_EQ(r.journal->typedAtMs, 3000);
    EXPECT_EQ(r.journal->editCount, 3u);
}

TEST(Journal, AStampWithoutHashAndAnEmptyLogGiveTheBase)
{
    JournalHeader h = header();
    h.stamp.contentHash.reset();
    h.path.clear();
    const JournalRecovery r = recoverJournal(journalBaseContent(h, base), "");
    ASSERT_TRUE(r.journal);
    EXPECT_EQ(r.journal->header, h);
    EXPECT_EQ(r.journal->text, base);
    EXPECT_EQ(r.journal->editCount, 0u);
}

TEST(Journal, ALastRecordCutAnywhereLeavesTheEditsBeforeIt)
{
    const std::string whole = logOf(edits);
    const std::size_t lastStart = logOf({edits[0], edits[1]}).size();
    const std::string baseBytes = journalBaseContent(header(), base);
    for (std::size_t cut = lastStart; cut < whole.size(); ++cut) {
        const JournalRecovery r = recoverJournal(baseBytes, whole.substr(0, cut));
        ASSERT_TRUE(r.journal) << "cut at " << cut;
        EXPECT_EQ(r.journal->text, u"bcXY\r\n日本語\0x") << "cut at " << cut;
        EXPECT_EQ(r.journal->editCount, 2u);
    }
}

// The edits of one step (a Replace All) are replayed all together or not
// at all: a record cut anywhere, or an edit in it that does not fit the
// text, leaves the text the step was made on.
TEST(Journal, AStepIsReplayedWholeOrNotAtAll)
{
    const std::string baseBytes = journalBaseContent(header(), base);
    const std::string first = journalEditRecord(edits[0]);
    JournalStepRecord step(5000, 2);
    step.add(0, 1, u"Z");
    step.add(3, 0, u"字");
    const std::string whole = first + step.finish();

    const JournalRecovery r = recoverJournal(baseBytes, whole);
    ASSERT_TRUE(r.journal);
    EXPECT_EQ(r.journal->text, u"Zbc字XY\r\n日本語\0x");
    EXPECT_EQ(r.journal->editCount, 3u);
    EXPECT_EQ(r.journal->typedAtMs, 5000);
    EXPECT_FALSE(r.damage);

    const std::u16string beforeStep = u"abcXY\r\n日本語\0x";
    for (std::size_t cut = first.size(); cut < whole.size(); ++cut) {
        const JournalRecovery cutShort = recoverJournal(baseBytes, whole.substr(0, cut));
        ASSERT_TRUE(cutShort.journal);
        EXPECT_EQ(cutShort.journal->text, beforeStep) << "cut at " << cut;
        EXPECT_EQ(cutShort.journal->editCount, 1u);
        EXPECT_FALSE(cutShort.damage);
    }

    JournalStepRecord pastTheEnd(6000, 2);
    pastTheEnd.add(0, 0, u"q");
    pastTheEnd.add(100, 1, u"");
    const JournalRecovery damaged = recoverJournal(baseBytes, first + pastTheEnd.finish());
    ASSERT_TRUE(damaged.journal);
    EXPECT_EQ(damaged.journal->text, beforeStep);
    EXPECT_EQ(damaged.damage, JournalDamage::BadEdit);
}

// A journal the program left before its base's checksum went a word at a
// time: the same fields, "nolva-journal-base-1", and the checksum of the
// bytes one at a time.
TEST(Journal, ABaseOfTheFormerKindIsStillRead)
{
    std::string former = journalBaseContent(header(), base);
    former.replace(0, former.find('\0'), "nolva-journal-base-1");
    former.erase(former.find_last_not_of("0123456789", former.size() - 2) + 1); // the checksum
    former += std::to_string(contentHash(former)) + '\0';

    const JournalRecovery r = recoverJournal(former, logOf(edits));
    ASSERT_TRUE(r.journal);
    EXPECT_FALSE(r.damage);
    EXPECT_EQ(r.journal->header, header());
    EXPECT_EQ(r.journal->text, u"bcXY\r\n\r\n\xD83D日本語\0x");

    // Its checksum is the bytes', not the words'.
    const JournalRecovery flippedByte = recoverJournal(flipped(former, 120), "");
    EXPECT_FALSE(flippedByte.journal);
    EXPECT_EQ(flippedByte.damage, JournalDamage::BadBase);
}

// A base that names its file in place of holding its text: the bytes it
// names come back as written, and the log's edits go on from the file's text.
TEST(Journal, ABaseThatNamesItsFileGivesBackWhatItNames)
{
    const JournalFileBase named{header(), SummedBytes::of("abc\r\n\xE6\x97\xA5"), base.size()};
    const std::string bytes = journalFileBaseContent(named);
    EXPECT_EQ(readJournalFileBase(bytes), named);

    const JournalRecovery r = recoverJournal(named.header, TextTree::fromText(base), logOf(edits));
    ASSERT_TRUE(r.journal);
    EXPECT_FALSE(r.damage);
    EXPECT_EQ(r.journal->header, header());
    EXPECT_EQ(r.journal->text, u"bcXY\r\n\r\n\xD83D日本語\0x");

    // No kind of base reads as the other.
    EXPECT_FALSE(readJournalFileBase(journalBaseContent(header(), base)));
    EXPECT_EQ(recoverJournal(bytes, "").damage, JournalDamage::BadBase);
}

TEST(Journal, ABaseThatNamesItsFileReadsOnlyWhole)
{
    const std::string bytes = journalFileBaseContent({header(), SummedBytes::of("abc"), 3});
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        EXPECT_FALSE(readJournalFileBase(flipped(bytes, at))) << "flipped at " << at;
        EXPECT_FALSE(readJournalFileBase(bytes.substr(0, at))) << "cut at " << at;
    }
    EXPECT_FALSE(readJournalFileBase(bytes + '\0'));
}

struct DamageCase {
    const char *name;
    std::string base;
    std::string log;
    JournalDamage damage;
};

class JournalDamaged : public testing::TestWithParam<DamageCase> {};

TEST_P(JournalDamaged, IsToldAsDamage)
{
    const JournalRecovery r = recoverJournal(GetParam().base, GetParam().log);
    EXPECT_FALSE(r.journal);
    EXPECT_EQ(r.damage, GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalDamaged,
    testing::Values(
        DamageCase{"foreign_file", "[Desktop Entry]\nName=x\n", "", JournalDamage::BadBase},
        DamageCase{"empty_base", "", "", JournalDamage::BadBase},
        DamageCase{"flipped_text_byte", flipped(journalBaseContent(header(), base), 120), "",
                   JournalDamage::BadBase},
        DamageCase{"base_cut_short", journalBaseContent(header(), base).substr(0, 90), "", JournalDamage::BadBase},
        DamageCase{"bytes_after_the_base", journalBaseContent(header(), base) + "x", "", JournalDamage::BadBase}),
    [](const auto &info) { return std::string(info.param.name); });

// A damaged log ends at its last good record: the edits before the damage
// are kept, and the damage is told unless it is what a power loss leaves
// (a record cut short, zeros after the last one).
struct LogDamageCase {
    const char *name;
    std::string log;
    std::size_t editsKept;
    bool told;
};

class JournalLogDamaged : public testing::TestWithParam<LogDamageCase> {};

TEST_P(JournalLogDamaged, KeepsTheEditsBeforeTheDamage)
{
    const JournalRecovery r = recoverJournal(journalBaseContent(header(), base), GetParam().log);
    ASSERT_TRUE(r.journal);
    EXPECT_EQ(r.journal->editCount, GetParam().editsKept);
    const JournalRecovery kept = recoverJournal(journalBaseContent(header(), base),
                                                logOf({edits.begin(), edits.begin() + GetParam().editsKept}));
    EXPECT_EQ(r.journal->text, kept.journal->text);
    EXPECT_EQ(r.damage.has_value(), GetParam().told);
}

namespace {

const std::size_t lastRecord = logOf({edits[0], edits[1]}).size();

// The last record with one byte flipped in its field `field` (0 the mark,
// then the time, the position, the length removed, the text's length, the
// text, the checksum).
std::string lastRecordFlippedIn(int field)
{
    std::string log = logOf(edits);
    std::size_t at = lastRecord;
    for (int i = 0; i < field; ++i)
        at = log.find('\0', at) + 1;
    return flipped(log, at);
}

std::string lastRecordZeroed()
{
    std::string log = logOf(edits);
    std::fill(log.begin() + static_cast<std::ptrdiff_t>(lastRecord), log.end(), '\0');
    return log;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalLogDamaged,
    testing::Values(LogDamageCase{"zeros_after_the_last_record", logOf(edits) + std::string(4096, '\0'), 3, false},
                    LogDamageCase{"last_record_zeroed", lastRecordZeroed(), 2, false},
                    LogDamageCase{"flipped_mark", lastRecordFlippedIn(0), 2, true},
                    LogDamageCase{"flipped_time", lastRecordFlippedIn(1), 2, true},
                    LogDamageCase{"flipped_position", lastRecordFlippedIn(2), 2, true},
                    LogDamageCase{"flipped_length_removed", lastRecordFlippedIn(3), 2, true},
                    LogDamageCase{"flipped_text", lastRecordFlippedIn(5), 2, true},
                    LogDamageCase{"flipped_checksum", lastRecordFlippedIn(6), 2, true},
                    LogDamageCase{"flipped_byte_in_a_middle_record", flipped(logOf(edits), 5), 0, true},
                    LogDamageCase{"garbage_after_the_last_record", logOf(edits) + std::string("garbage\0x", 9), 3, true},
                    LogDamageCase{"edit_past_the_end", logOf({edits[0], {1, 9, 5, u"z"}}), 1, true},
                    LogDamageCase{"huge_position", logOf({edits[0], {1, 18446744073709551615ull, 1, u""}}), 1,
                                  true}),
    [](const auto &info) { return std::string(info.param.name); });

// A base written a piece at a time from a tree of many leaves, and a long
// log of edits across their borders, give the text a plain string does.
TEST(Journal, ABigBaseAndALongLogReplayLikeAString)
{
    std::u16string text;
    for (int i = 0; i < 50000; ++i)
        text += i % 23 == 0 ? u"\r\n" : i % 5 == 0 ? u"字" : u"a";
    std::string base;
    writeJournalBase(header(), TextTree::fromText(text), [&](std::string_view piece) { base += piece; });
    EXPECT_EQ(base, journalBaseContent(header(), text));

    std::vector<JournalEdit> longLog;
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::size_t position = (i * 7919) % text.size();
        const std::size_t removed = std::min<std::size_t>(text.size() - position, i % 9 == 0 ? 5000 : i % 3);
        const std::u16string added = i % 7 == 0 ? std::u16string(4100, u'x') : u"編集";
        longLog.push_back({static_cast<std::int64_t>(i), position, removed, added});
        text.replace(position, removed, added);
    }
    const JournalRecovery r = recoverJournal(base, logOf(longLog));
    ASSERT_TRUE(r.journal);
    EXPECT_FALSE(r.damage);
    EXPECT_EQ(r.journal->editCount, longLog.size());
    EXPECT_TRUE(r.journal->text == text);
}
