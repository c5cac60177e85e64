#pragma once

#include "core/base/Expected.h"
#include "ui/files/FileStamp.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

// Why a file could not be written, for the caller's own message.
struct WriteFailure {
    enum class Stage { Create, Write };
    Stage stage;
    int error;          // errno, for the session file's message table
    QString reason;     // the system's text for it
    QString backupPath; // a copy of the old bytes, kept when a write in place failed
};

// The stamp of the file written, or why it could not be.
using WriteResult = nolva::Expected<FileStamp, WriteFailure>;

// Replaces the file's content by the bytes, or creates it, so that no
// failure and no crash leaves the old content damaged:
// - a new file in the same folder renamed over the old one, with the old
//   one's owner, group, mode, ACL and extended attributes;
// - where that cannot keep them (a folder the program may not write, a
//   file with several hard links, an owner it cannot give), the file is
//   rewritten in place, after its old bytes are copied to the state
//   folder; any failure puts them back.
// A symbolic link is followed; anything but a regular file is refused.
WriteResult writeFileSafely(const QString &path, std::string_view bytes);
// The same for bytes made a piece at a time (see PutBytes below), which are
// written as they come, never held whole where the file is replaced by a
// new one. `beforeReplacing` learns their size and hash once they are all
// made and before the old content is touched.
using PutBytes = std::function<void(std::string_view)>;
using BytesSource = std::function<void(const PutBytes &)>;
using BytesMade = std::function<void(std::size_t size, std::uint64_t contentHash)>;
WriteResult writeFileSafely(const QString &path, const BytesSource &source, const BytesMade &beforeReplacing);

// Removes the new bytes a write of this file left beside it when its
// program was killed during the write (see writeFileSafely).
void removeLeftoverTemporaries(const QString &path);

// A file of the state folder (the user's private text): written under a
// new name that no one else can open (mode 0600, made with O_EXCL) and
// renamed over the old one, which never follows a link planted there.
// 0 or the errno of the failure.
int writePrivateFile(const QString &path, std::string_view bytes);
// The same for bytes made a piece at a time: `source` hands each piece to
// the function it is given, in order, and none is held whole.
int writePrivateFile(const QString &path, const BytesSource &source);
