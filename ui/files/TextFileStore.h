#pragma once

#include "core/document/TextTree.h"
#include "core/text/Encoding.h"
#include "ui/app/Result.h"
#include "ui/files/FileStamp.h"

#include <QString>

#include <string>

class QWidget;

// A regular file's bytes with the stamp taken before they were read.
struct RawFile {
    std::string bytes;
    FileStamp stamp;
};
// Fails with the message that tells the user why it could not be read.
Result<RawFile> readRawFile(const QString &path);

// Why a file's bytes cannot be read as text in the encoding chosen.
QString invalidTextMessage();

// Writes the text with its encoding's mark, so that no failure leaves the
// old file damaged (see writeFileSafely); gives the stamp of the file
// written, or the message for the user.
Result<FileStamp> writeTextFile(const QString &path, const nolva::TextTree &text, nolva::Encoding encoding);

// The message the user sees when a text file could not be written.
QString writeFailureMessage(const QString &path, const struct WriteFailure &failure);

// Before a save in ANSI: when some character of the text would be written
// as a similar character or "?", asks the user whether to go on.
bool confirmAnsiSubstitutes(QWidget *parent, QStringView text);
