#pragma once

#include <QString>

#include <optional>

// The program's folder for what must outlive a crash (journals of typed
// text, backups of files rewritten in place, the encodings of files being
// written at close): the user's private text. $XDG_STATE_HOME/nolva, or
// ~/.local/state/nolva, made with mode 0700 when missing.
//
// It is used only while it is the user's own: a real folder (no symlink),
// owned by the user, open to no one else (a folder of the user's with
// wider rights is made 0700). Another user could otherwise read typed text
// there, or plant links that turn the program's writes onto the user's
// files. When it cannot be used, a private folder of the program's own is
// used instead, and stateFolderWarning() says so once.
std::optional<QString> stateFolder();

// The message for the user when the usual folder was refused; once.
std::optional<QString> takeStateFolderWarning();

// Why a folder may not hold the user's private text, or nothing when it
// may (after making it 0700 when it is the user's own).
std::optional<QString> refusalOfStateFolder(const QString &folder);
