#pragma once

#include "core/session/Journal.h"
#include "ui/files/FileStamp.h"

// A file stamp as a journal records it, and back.
inline nolva::JournalFileStamp journalStampOf(const FileStamp &stamp)
{
    nolva::JournalFileStamp s;
    s.exists = stamp.exists;
    s.device = stamp.device;
    s.inode = stamp.inode;
    s.size = stamp.size;
    s.modifiedNs = stamp.modifiedNs;
    s.changedNs = stamp.changedNs;
    if (stamp.contentHash)
        s.contentHash = *stamp.contentHash;
    return s;
}

inline FileStamp fileStampOf(const nolva::JournalFileStamp &s)
{
    FileStamp stamp;
    stamp.exists = s.exists;
    stamp.device = s.device;
    stamp.inode = s.inode;
    stamp.size = s.size;
    stamp.modifiedNs = s.modifiedNs;
    stamp.changedNs = s.changedNs;
    if (s.contentHash)
        stamp.contentHash = static_cast<std::size_t>(*s.contentHash);
    return stamp;
}
