/*
 * Moves files between disk and memory and words their failures as Japanese messages. Reading gives
 * either the raw bytes or a text tree decoded piece by piece; writing encodes a tree piece by
 * piece into writeFileSafely. What is read carries a stamp and, when the file grew meanwhile, the
 * number of bytes read. writeTextFile asks the user nothing, so confirmAnsiSubstitutes has to come
 * before it where a question is wanted.
 */
#include "ui/files/TextFileStore.h"

#include "core/document/DocumentFile.h"
#include "core/document/TextFileReader.h"
#include "core/text/TextCodec.h"
#include "core/text/TextFile.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/files/PosixFile.h"
#include "ui/files/SafeFileWrite.h"

#include <QMessageBox>

#include <algorithm>
#include <optional>
#include <string>

QString writeFailureMessage(const QString &path, const WriteFailure &failure)
{
    // Both values go into one arg() call, so a path that itself holds %2 is not filled in a second
    // time.
    if (failure.stage == WriteFailure::Stage::Create)
        return QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, failure.reason);
    QString message = QStringLiteral("ストリームへの書き込みエラー: %1").arg(failure.reason);
    // Set only when a rewrite in place failed after its backup was made.
    if (!failure.backupPath.isEmpty())
        message += QStringLiteral(" (元の内容のバックアップ: %1)").arg(failure.backupPath);
    return message;
}

namespace {

QString unreadableMessage(const QString &path, const posixfile::ReadFailure &failure)
{
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, failure.reason());
}

} // namespace

Result<RawFile> readRawFile(const QString &path)
{
    posixfile::Read read = posixfile::readRegularFile(path);
    if (!read)
        return failure(unreadableMessage(path, read.error()));
    // Taken, like grewPast, before the bytes are moved into the result.
    const FileStamp stamp = FileStamp::of(read->info, read->bytes);
    const std::optional<std::size_t> grewPast = read->grew ? std::optional(read->bytes.size()) : std::nullopt;
    return RawFile{std::move(read->bytes), stamp, grewPast};
}

QString grewWhileReadMessage(const QString &path, std::size_t bytesRead)
{
    return QStringLiteral("ファイル %1 は読み込みの間に大きくなりました。開いたときの先頭 %2 バイトまでを読み込みました")
        .arg(path)
        .arg(bytesRead);
}

QString invalidTextMessage()
{
    return QStringLiteral("Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
}

Result<TextFile> readTextFile(const QString &path, nolva::Encoding encoding, const TextFits &fits)
{
    nolva::TextFileReader reader(encoding);
    // Stays unset for an empty file, as take is then never called.
    std::optional<Result<>> sizeFits; // asked at the first piece, which brings the size
    // A small file's bytes are kept for its stamp's hash.
    std::string hashed;
    nolva::WordChecksum checksum;
    const auto take = [&](std::string_view piece, const struct stat &info) {
        if (!sizeFits)
            sizeFits = fits(nolva::mostCodeUnits(static_cast<std::size_t>(info.st_size), encoding));
        if (!*sizeFits)
            return false;
        // The running total is checked too: a file that shows size 0 can still yield up to
        // pseudoFileLimit bytes.
        if (info.st_size <= hashedFileSizeLimit && hashed.size() + piece.size() <= hashedFileSizeLimit)
            hashed.append(piece);
        checksum.add(piece);
        return reader.read(piece); // bytes that are no text end the read
    };
    const nolva::Expected<posixfile::PiecesRead, posixfile::ReadFailure> read =
        posixfile::readRegularFileInPieces(path, take);
    if (!read)
        return failure(unreadableMessage(path, read.error()));
    // A read stopped by take comes back as a success, so the refusal is looked for here, before
    // finish() is asked about text that was cut short.
    if (sizeFits && !*sizeFits)
        return failure(sizeFits->error());
    nolva::Expected<nolva::TextTree, nolva::InvalidText> text = reader.finish();
    if (!text)
        return failure(invalidTextMessage());
    // The first check went by the size at open; this one goes by the decoded length, and is the
    // only one an empty file meets.
    if (Result<> fitsWhole = fits(text->length()); !fitsWhole)
        return failure(fitsWhole.error());
    return TextFile{std::move(*text), FileStamp::of(read->info, hashed),
                    read->grew ? std::optional(read->bytesRead) : std::nullopt, checksum.summed()};
}

Result<FileStamp> writeTextFile(const QString &path, const nolva::TextTree &text, nolva::Encoding encoding)
{
    const WriteResult result = writeFileSafely(
        path, [&](const PutBytes &put) { nolva::forEachEncodedPiece(text, encoding, put); }, {});
    if (!result)
        return failure(writeFailureMessage(path, result.error()));
    return *result;
}

bool confirmAnsiSubstitutes(QWidget *parent, const nolva::TextTree &text)
{
    const std::optional<nolva::TextPosition> at = nolva::firstCharacterNotInCp932(text);
    if (!at)
        return true;
    const nolva::TextPosition line = 1 + text.lineOfPosition(*at);
    // Two code units are taken so that a surrogate pair stays whole: D83D DE00 gives U+1F600. Of
    // two separate characters only the first is used below.
    const QString unit = QString::fromStdU16String(text.text(*at, std::min<nolva::TextPosition>(2, text.length() - *at)));
    const char32_t codePoint = unit.toUcs4().value(0);
    const QString character = QString::fromUcs4(&codePoint, 1);
    const QString question =
        QStringLiteral("%1 行目の文字「%2」(U+%3) は ANSI で表せません。\n"
                       "このまま保存すると、表せない文字は似た文字か \"?\" に置き換わります。保存しますか?")
            .arg(line)
            .arg(character)
            .arg(QString::number(codePoint, 16).toUpper().rightJustified(4, u'0'));
    QMessageBox box(QMessageBox::Question, applicationTitle(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("ansiQuestion"));
    // Enter alone must not replace characters; an answer other than Yes gives false.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
