/*
 * Ties one editor to the file its text belongs to, and tells whether the text or the file has
 * moved on since the two last agreed. A load passes through decoding, the editor and bindToFile to
 * markSynced, whose stamp, encoding and tick the later comparisons rest on. The label is state as
 * well as display: hasFile compares its text with the placeholder, so a slot counts as having a
 * file only once a path is bound.
 */
#include "ui/mainwindow/DocumentSlot.h"

#include "core/text/PathName.h"
#include "ui/app/LabelText.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/TextFileStore.h"
#include "ui/journal/SlotJournal.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>

bool DocumentSlot::hasFile() const
{
    return fileNameLabel->text() != placeholder;
}

std::optional<QString> DocumentSlot::loadFile(const QString &path, nolva::Encoding encoding)
{
    return loadFile(path, readRawFile(path), encoding);
}

std::optional<QString> DocumentSlot::loadFile(const QString &path, const RawFile &file, nolva::Encoding encoding)
{
    const TextFileRead read = decodeTextFile(file, encoding);
    if (!read.ok())
        return read.error;
    if (editor->loadText(read.text) == SlotEditor::TextChange::TooLarge)
        return textTooLargeMessage();
    bindToFile(path);
    // Comes after loadText: were the load's own change later than syncedAt, editedSinceSynced
    // would report freshly read text as edited.
    markSynced(Sync::Read, read.stamp, nolva::indexOf(encoding));
    return std::nullopt;
}

void DocumentSlot::bindToFile(const QString &path)
{
    showInLabel(fileNameLabel, path);
    *fileNameField = path;
}

void DocumentSlot::markSynced(Sync how, const FileStamp &fileStamp, int encodingIndex)
{
    stamp = fileStamp;
    fileEncodingIndex = encodingIndex;
    syncedAt = SlotEditor::tick();
    syncedByWrite = how == Sync::Written;
    if (journal)
        journal->synced();
}

void DocumentSlot::takeRecoveredText(const QString &path, const FileStamp &fileStamp, int encodingIndex,
                                     const QString &text)
{
    if (!path.isEmpty()) {
        // The file's text first, where it can be read, so that an undo
        // goes back to what the file holds.
        loadFile(path, nolva::encodingFromIndex(encodingIndex));
        // Done whatever loadFile returned: an unreadable file still gives the slot its path, and
        // the stamp and encoding passed in replace those of the load, so fileChangedOnDisk
        // compares with the earlier state.
        bindToFile(path);
        showFileInCaption(path);
        stamp = fileStamp;
        fileEncodingIndex = encodingIndex;
    }
    editor->setText(text);
}

// Leaves syncedAt alone: the other slot's write is not taken for an outside change, yet this
// slot's own edits still count as edits.
void DocumentSlot::fileWrittenBy(const DocumentSlot &writer)
{
    stamp = writer.stamp;
    fileEncodingIndex = writer.fileEncodingIndex;
}

bool DocumentSlot::editedSinceSynced() const
{
    return editor->lastChange() > syncedAt;
}

unsigned long long DocumentSlot::lastTouched() const
{
    return std::max(editor->lastChange(), syncedAt);
}

bool DocumentSlot::sameFileAs(const DocumentSlot &other) const
{
    // Equal stamps count only while neither file has changed since; after that canonical paths
    // decide if both files exist, and the bare path texts if not.
    if (!hasFile() || !other.hasFile())
        return false;
    // One file under two names (a link) is still one file.
    if (stamp.sameFileAs(other.stamp) && !fileChangedSince(*fileNameField, stamp) &&
        !fileChangedSince(*other.fileNameField, other.stamp))
        return true;
    const QFileInfo mine(*fileNameField), theirs(*other.fileNameField);
    if (mine.exists() && theirs.exists())
        return mine.canonicalFilePath() == theirs.canonicalFilePath();
    return *fileNameField == *other.fileNameField;
}

void DocumentSlot::showFileInCaption(const QString &path)
{
    const QString fileName = QString::fromStdU16String(nolva::fileNameOf(path.toStdU16String()));
    pages->setTabText(pages->indexOf(page), captionPrefix + fileName + QStringLiteral(" | "));
}

bool DocumentSlot::fileChangedOnDisk() const
{
    return fileChangedSince(*fileNameField, stamp);
}
