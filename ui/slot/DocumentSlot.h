#pragma once

#include "core/session/WordChecksum.h"
#include "core/text/Encoding.h"
#include "ui/app/Result.h"
#include "ui/files/FileStamp.h"

#include <QString>

#include <memory>
#include <optional>

class DocumentModel;
class QLabel;
class QTabWidget;
class QWidget;
class SlotEditor;

// One of the two documents: its text, its edit control, its labels, its
// page and the path of its file.
struct DocumentSlot {
    std::shared_ptr<DocumentModel> document;
    SlotEditor *editor = nullptr; // shows and edits the document
    QLabel *fileNameLabel = nullptr;
    QLabel *lineLabel = nullptr;
    QLabel *columnLabel = nullptr;
    QWidget *page = nullptr;
    QTabWidget *pages = nullptr;
    QString fileName;      // the path of its file, empty while it has none
    QString captionPrefix; // "A:" or "B:"
    QString placeholder;   // the label's own name: the slot has no file yet
    FileStamp stamp;       // of the file, when last read or written
    int fileEncodingIndex = 3; // the encoding its bytes are in
    // When the text was last the file's (read or written), on the clock of
    // DocumentModel::lastChange().
    unsigned long long syncedAt = 0;
    bool syncedByWrite = false; // that time was a write, not a read
    // The file's bytes the text was read from, while it is the text they
    // read as: none after a write, or a read that did not take the file
    // whole.
    std::optional<nolva::SummedBytes> bytesRead;

    // The label shows a path rather than its own name.
    bool hasFile() const;

    // Replaces the text by the file's and binds the slot to it; on failure
    // gives the message and leaves the slot exactly as it was.
    Result<> loadFile(const QString &path, nolva::Encoding encoding);
    // The same for a file whose bytes are already read, or could not be.
    Result<> loadFile(const QString &path, const Result<struct RawFile> &file, nolva::Encoding encoding);

    // After a read or a write: label and file name name the file.
    void bindToFile(const QString &path);
    // The text is now the file's: read from it, or written to it.
    enum class Sync { Read, Written };
    void markSynced(Sync how, const FileStamp &fileStamp, int encodingIndex,
                    std::optional<nolva::SummedBytes> readFrom = std::nullopt);
    // The other slot, on the same file, wrote it: no outside change, and
    // the file's bytes are now in the writer's encoding. The text here is
    // not the file's, so nothing else changes.
    void fileWrittenBy(const DocumentSlot &writer);

    // Text left behind by a program that ended without writing it: it
    // replaces the text as one edit that can be undone, bound to the file
    // it was typed for, which counts as last seen as `fileStamp` says.
    Result<> takeRecoveredText(const QString &path, const FileStamp &fileStamp, int encodingIndex, const QString &text);

    // The text holds edits the file has not had.
    bool editedSinceSynced() const;
    // The last time the text was read, written or edited.
    unsigned long long lastTouched() const;

    // After a read or a restore: the page caption names the file.
    void showFileInCaption(const QString &path);
    // Brings its page to the front.
    void showPage();

    // Another program changed the file since this program read or wrote it.
    bool fileChangedOnDisk() const;
    // Both slots hold the same file.
    bool sameFileAs(const DocumentSlot &other) const;
};
