#pragma once

#include "text/Encoding.h"

#include <QString>

#include <optional>

class QWidget;

// A file's text, or the message that tells the user why it could not be read.
struct TextFileRead {
    QString text;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Reads and decodes a whole text file, its mark skipped. Its line breaks are
// left as the file has them (CR LF, LF or CR): the edit control takes each
// kind as one line break.
TextFileRead readTextFile(const QString &path, nolva::Encoding encoding);

// Writes the text with its encoding's mark, atomically: when anything
// fails the old file stays whole. Returns the message for the user, or
// nothing on success.
std::optional<QString> writeTextFile(const QString &path, const QString &text, nolva::Encoding encoding);

// Before a save in ANSI: when some character of the text would be written
// as a similar character or "?", asks the user whether to go on.
bool confirmAnsiSubstitutes(QWidget *parent, const QString &text);

// The message shown when an edit control cannot take a text.
QString textTooLargeMessage();
