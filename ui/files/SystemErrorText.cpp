/*
 * Turns an errno value into Japanese text by scanning a constant table in order and taking the
 * first match. A value the table lacks still gets a message, made of its number and the C
 * library's own text. Nothing is kept between calls.
 */
#include "ui/files/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace {

struct ErrorText {
    int error;
    // A string literal, so no entry owns memory; its closing zero tells fromUtf16 where to stop.
    const char16_t *text;
};

// The errors a read or a write of a file can meet.
constexpr ErrorText errorTexts[] = {
    {EPERM, u"操作は許可されていません"},
    {ENOENT, u"指定されたファイルが見つかりません"},
    {EINTR, u"システム コールが割り込まれました"},
    {EIO, u"入出力エラーが発生しました"},
    {ENXIO, u"デバイスまたはアドレスがありません"},
    {EBADF, u"ファイル ハンドルが無効です"},
    {EAGAIN, u"リソースが一時的に使用できません"},
    {ENOMEM, u"メモリが不足しています"},
    {EACCES, u"アクセスが拒否されました"},
    {EBUSY, u"デバイスまたはリソースが使用中です"},
    {EEXIST, u"ファイルが既に存在します"},
    {EXDEV, u"別のファイル システムへのリンクはできません"},
    {ENODEV, u"デバイスが見つかりません"},
    {ENOTDIR, u"指定されたパスが見つかりません"},
    {EISDIR, u"フォルダーです"},
    {EINVAL, u"引数が無効です"},
    {ENFILE, u"システムで開いているファイルが多すぎます"},
    {EMFILE, u"開いているファイルが多すぎます"},
    {ETXTBSY, u"テキスト ファイルが使用中です"},
    {EFBIG, u"ファイルが大きすぎます"},
    {ENOSPC, u"ディスクに十分な空き領域がありません"},
    {ESPIPE, u"シークできません"},
    {EROFS, u"読み取り専用のファイル システムです"},
    {EMLINK, u"リンクが多すぎます"},
    {ENAMETOOLONG, u"ファイル名が長すぎます"},
    {ENOTEMPTY, u"フォルダーが空ではありません"},
    {ELOOP, u"シンボリック リンクの階層が多すぎます"},
    {EOVERFLOW, u"値が大きすぎます"},
    {ENOTSUP, u"この操作はサポートされていません"},
    {ETIMEDOUT, u"接続がタイムアウトしました"},
    {ESTALE, u"ファイル ハンドルが古くなっています"},
    {EDQUOT, u"ディスク クォータを超えました"},
};

} // namespace

QString systemErrorText(int error)
{
    for (const ErrorText &entry : errorTexts) {
        if (entry.error == error)
            return QString::fromUtf16(entry.text);
    }
    // ENOTTY, for one, is not listed: its number and strerror's text, in the locale's encoding,
    // fill the two places.
    return QStringLiteral("システム エラー %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}
