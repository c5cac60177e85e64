#pragma once

#include "core/document/TextTree.h"
#include "core/session/WordChecksum.h"
#include "core/text/Encoding.h"
#include "ui/app/Result.h"
#include "ui/files/FileBytes.h"
#include "ui/files/FileStamp.h"

#include <QString>

#include <functional>
#include <optional>


class QWidget;

// A regular file's bytes with the stamp taken before they were read.
struct RawFile {
    FileBytes bytes;
    FileStamp stamp;
    std::optional<std::size_t> grewPast; // the bytes read, when the file held more by then
};
// Fails with the message that tells the user why it could not be read.
Result<RawFile> readRawFile(const QString &path);

// Why a file's bytes cannot be read as text in the encoding chosen.
QString invalidTextMessage();

// A text file's text with the stamp taken before its bytes were read.
struct TextFile {
    nolva::TextTree text;
    FileStamp stamp;
    std::optional<std::size_t> grewPast; // the bytes read, when the file held more by then
    nolva::SummedBytes bytes;            // the bytes the text was read from
};
// What the user learns when a file grew while it was read: only the bytes
// it had at open were read.
QString grewWhileReadMessage(const QString &path, std::size_t bytesRead);
// Reads a text file straight into a document's text, a piece at a time, so
// that a big file's bytes are never all in memory. `fits` may refuse the
// text by the most code units the file's size allows, before it is read,
// and by the text's length after. Fails with the message for the user.
using TextFits = std::function<Result<>(std::size_t codeUnits)>;
Result<TextFile> readTextFile(const QString &path, nolva::Encoding encoding, const TextFits &fits);

// Writes the text with its encoding's mark, so that no failure leaves the
// old file damaged (see writeFileSafely); gives the stamp of the file
// written, or the message for the user.
Result<FileStamp> writeTextFile(const QString &path, const nolva::TextTree &text, nolva::Encoding encoding);

// The message the user sees when a text file could not be written.
QString writeFailureMessage(const QString &path, const struct WriteFailure &failure);

// Before a save in ANSI: when some character of the text would be written
// as a similar character or "?", asks the user whether to go on.
bool confirmAnsiSubstitutes(QWidget *parent, const nolva::TextTree &text);
