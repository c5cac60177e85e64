/*
 * Turns an errno value into a Japanese message, with related errors sharing one text; a number
 * without a case is shown itself, so that it can still be looked up.
 */
#include "core/session/IoMessages.h"

#include "core/text/IntegerText.h"

#include <cerrno>

namespace nolva {

std::u16string ioErrorMessage(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return u"ファイルが見つかりません";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return u"ファイル名の指定が間違っています";
    case EMFILE:
    case ENFILE: return u"開かれたファイルが多すぎます。";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return u"ファイルへのアクセスが拒否されました";
    case ENOSPC:
    case EDQUOT: return u"ディスクがいっぱいです";
    default: return u"I/O エラー " + intToStr(errorNumber);
    }
}

} // namespace nolva
