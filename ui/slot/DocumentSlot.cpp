#include "ui/slot/DocumentSlot.h"

#include "core/document/DocumentFile.h"
#include "core/text/PathName.h"
#include "core/text/TextFile.h"
#include "ui/app/LabelText.h"
#include "ui/app/StandardError.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/PosixFile.h"
#include "ui/files/TextFileStore.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The file's text goes into the editor, and the slot is bound to the file.
// `bytes` are those the text was read from, none when they were not the
// whole file.
Result<> takeFileText(DocumentSlot &slot, const QString &path, nolva::TextTree text, const FileStamp &stamp,
                      nolva::Encoding encoding, std::optional<nolva::SummedBytes> bytes)
{
    if (Result<> loaded = slot.editor->loadText(std::move(text)); !loaded)
        return loaded;
    slot.bindToFile(path);
    slot.markSynced(DocumentSlot::Sync::Read, stamp, nolva::indexOf(encoding), bytes);
    return {};
}

// A file read only up to the size it had at open. The text is there to
// work with; the note must not stop the typing.
void tellFileGrew(const DocumentSlot &slot, const QString &path, std::size_t bytesRead)
{
    showPassingError(slot.editor->widget(), grewWhileReadMessage(path, bytesRead));
}

} // namespace

bool DocumentSlot::hasFile() const
{
    return fileNameLabel->text() != placeholder;
}

Result<> DocumentSlot::loadFile(const QString &path, nolva::Encoding encoding)
{
    Result<TextFile> file = readTextFile(path, encoding, SlotEditor::checkCapacity);
    if (!file)
        return failure(file.error());
    const std::optional<nolva::SummedBytes> whole = file->grewPast ? std::nullopt : std::optional(file->bytes);
    Result<> taken = takeFileText(*this, path, std::move(file->text), file->stamp, encoding, whole);
    if (taken && file->grewPast)
        tellFileGrew(*this, path, *file->grewPast);
    return taken;
}

Result<> DocumentSlot::loadFile(const QString &path, const Result<RawFile> &file, nolva::Encoding encoding)
{
    if (!file)
        return failure(file.error());
    // A file too big for the control is refused before it is decoded.
    if (Result<> fits = SlotEditor::checkCapacity(nolva::fileTextCapacity(file->bytes, encoding)); !fits)
        return fits;
    nolva::Expected<nolva::TextTree, nolva::InvalidText> text = nolva::readTextTree(file->bytes, encoding);
    if (!text)
        return failure(invalidTextMessage());
    const std::optional<nolva::SummedBytes> whole =
        file->grewPast ? std::nullopt : std::optional(nolva::SummedBytes::of(file->bytes.view()));
    Result<> taken = takeFileText(*this, path, std::move(*text), file->stamp, encoding, whole);
    if (taken && file->grewPast)
        tellFileGrew(*this, path, *file->grewPast);
    return taken;
}

void DocumentSlot::bindToFile(const QString &path)
{
    showInLabel(fileNameLabel, path);
    fileName = path;
}

void DocumentSlot::markSynced(Sync how, const FileStamp &fileStamp, int encodingIndex,
                              std::optional<nolva::SummedBytes> readFrom)
{
    stamp = fileStamp;
    bytesRead = how == Sync::Read ? readFrom : std::nullopt;
    fileEncodingIndex = encodingIndex;
    syncedAt = DocumentModel::tick();
    syncedByWrite = how == Sync::Written;
    document->markClean();
}

Result<> DocumentSlot::takeRecoveredText(const QString &path, const FileStamp &fileStamp, int encodingIndex,
                                         const QString &text)
{
    if (!path.isEmpty()) {
        // The file's text first, so that an undo goes back to what the file
        // holds; a file that can no longer be read leaves the undo to the
        // slot's text, and the recovered text still goes in.
        if (!loadFile(path, nolva::encodingFromIndex(encodingIndex)))
            bytesRead.reset(); // those of the text that was here
        bindToFile(path);
        showFileInCaption(path);
        stamp = fileStamp;
        fileEncodingIndex = encodingIndex;
    }
    return editor->setText(text);
}

void DocumentSlot::fileWrittenBy(const DocumentSlot &writer)
{
    bytesRead.reset(); // no longer the file's
    stamp = writer.stamp;
    fileEncodingIndex = writer.fileEncodingIndex;
}

bool DocumentSlot::editedSinceSynced() const
{
    return document->changedSinceClean();
}

unsigned long long DocumentSlot::lastTouched() const
{
    return std::max(document->lastChange(), syncedAt);
}

bool DocumentSlot::sameFileAs(const DocumentSlot &other) const
{
    if (!hasFile() || !other.hasFile())
        return false;
    // Asked of the files as they are now: a stamp taken at a read may name
    // an inode that the file's deletion freed and another file now has.
    struct stat mine {}, theirs {};
    const bool mineThere = ::stat(posixfile::nativePath(fileName).constData(), &mine) == 0;
    const bool theirsThere = ::stat(posixfile::nativePath(other.fileName).constData(), &theirs) == 0;
    if (mineThere && theirsThere)
        return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino; // two names of one file too
    if (mineThere != theirsThere)
        return false;
    // Neither there yet: one name makes one file.
    return QFileInfo(fileName).absoluteFilePath() == QFileInfo(other.fileName).absoluteFilePath();
}

void DocumentSlot::showPage()
{
    pages->setCurrentWidget(page);
}

void DocumentSlot::showFileInCaption(const QString &path)
{
    const QString name = QString::fromStdU16String(nolva::fileNameOf(path.toStdU16String()));
    pages->setTabText(pages->indexOf(page), captionPrefix + name + QStringLiteral(" | "));
}

bool DocumentSlot::fileChangedOnDisk() const
{
    return fileChangedSince(fileName, stamp);
}
