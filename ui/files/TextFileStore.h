#pragma once

#include "core/text/Encoding.h"
#include "ui/files/FileStamp.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

// A regular file's bytes with the stamp taken before they were read, or the
// message that tells the user why it could not be read.
struct RawFile {
    std::string bytes;
    FileStamp stamp;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
RawFile readRawFile(const QString &path);

// A file's text, or the message that tells the user why it could not be read.
struct TextFileRead {
    QString text;
    QString error;
    FileStamp stamp;
    bool ok() const { return error.isEmpty(); }
};

// Decodes a whole text file, its mark skipped. Its line breaks are left as
// the file has them (CR LF, LF or CR): the edit control takes each kind as
// one line break.
TextFileRead decodeTextFile(const RawFile &file, nolva::Encoding encoding);
TextFileRead readTextFile(const QString &path, nolva::Encoding encoding);

struct [[nodiscard]] TextFileWrite {
    std::optional<QString> error; // the message for the user
    FileStamp stamp;              // of the file written
};

// Writes the text with its encoding's mark, so that no failure leaves the
// old file damaged (see writeFileSafely).
TextFileWrite writeTextFile(const QString &path, const QString &text, nolva::Encoding encoding);

// The message the user sees when a text file could not be written.
QString writeFailureMessage(const QString &path, const struct WriteFailure &failure);

// Before a save in ANSI: when some character of the text would be written
// as a similar character or "?", asks the user whether to go on.
bool confirmAnsiSubstitutes(QWidget *parent, const QString &text);

// The message shown when an edit control cannot take a text.
QString textTooLargeMessage();
