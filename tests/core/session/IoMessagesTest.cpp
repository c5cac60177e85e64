/*
 * Pins the Japanese text for errno values: EACCES and EROFS share one message, and EIO is told by
 * its number.
 */
#include "core/session/IoMessages.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace nolva;

TEST(IoErrorMessage, NamesTheCause)
{
    EXPECT_EQ(ioErrorMessage(ENOENT), u"ファイルが見つかりません");
    EXPECT_EQ(ioErrorMessage(EACCES), u"ファイルへのアクセスが拒否されました");
    EXPECT_EQ(ioErrorMessage(EROFS), u"ファイルへのアクセスが拒否されました");
    EXPECT_EQ(ioErrorMessage(ENOSPC), u"ディスクがいっぱいです");
    EXPECT_EQ(ioErrorMessage(EIO), u"I/O エラー 5");
}
