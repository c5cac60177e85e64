#pragma once

#include "core/session/Journal.h"
#include "ui/files/FileStamp.h"

// A file stamp as a journal records it, and back: the same fields, in the
// journal's fixed-size types.
template <class To, class From>
To convertedStamp(const From &from)
{
    To to;
    to.exists = from.exists;
    to.device = from.device;
    to.inode = from.inode;
    to.size = from.size;
    to.modifiedNs = from.modifiedNs;
    to.changedNs = from.changedNs;
    if (from.contentHash)
        to.contentHash = *from.contentHash;
    return to;
}

inline nolva::JournalFileStamp journalStampOf(const FileStamp &stamp)
{
    return convertedStamp<nolva::JournalFileStamp>(stamp);
}

inline FileStamp fileStampOf(const nolva::JournalFileStamp &stamp)
{
    return convertedStamp<FileStamp>(stamp);
}
