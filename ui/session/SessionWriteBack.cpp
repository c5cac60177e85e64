#include "ui/session/SessionWriteBack.h"

#include "core/document/DocumentFile.h"
#include "core/session/IoMessages.h"
#include "core/text/TextFile.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/SafeFileWrite.h"
#include "ui/files/TextFileStore.h"
#include "ui/session/EncodingLedgerFile.h"
#include "ui/session/SessionWindow.h"
#include "ui/slot/DocumentSlot.h"

namespace {

QString ioError(int errorNumber)
{
    return QString::fromStdU16String(nolva::ioErrorMessage(errorNumber));
}

// Of two slots on one file, the one whose text goes into it: the one with
// edits the file has not had; else the one that wrote it last, whose text
// the file holds; else, both having only read it (perhaps in different
// encodings), slot A, as when each wrote in turn.
DocumentSlot *writerOfSharedFile(SessionWindow &window, DocumentSlot &a, DocumentSlot &b, CloseQuestions questions)
{
    const bool aEdited = a.editedSinceSynced(), bEdited = b.editedSinceSynced();
    if (aEdited && bEdited) {
        // The one edited last is the likelier choice.
        const auto proposed = a.lastTouched() >= b.lastTouched() ? nolva::SlotTag::A : nolva::SlotTag::B;
        const auto chosen =
            questions == CloseQuestions::TakeDefaults ? proposed : window.userChoosesWriter(a.fileName, proposed);
        return chosen == nolva::SlotTag::A ? &a : &b;
    }
    if (aEdited != bEdited)
        return aEdited ? &a : &b;
    if (b.syncedByWrite && (!a.syncedByWrite || b.syncedAt > a.syncedAt))
        return &b;
    return &a;
}

// Writes one slot back to its file, unless the user keeps the file as
// another program left it.
Result<> writeBackSlot(DocumentSlot &slot, int saveEncodingIndex, EncodingLedgerFile &ledger, SessionWindow &window,
                       CloseQuestions questions)
{
    const QString &path = slot.fileName;
    if (slot.fileChangedOnDisk() &&
        (questions == CloseQuestions::TakeDefaults || !window.userAllowsOverwrite(path)))
        return {};

    nolva::Encoding encoding = nolva::encodingFromIndex(saveEncodingIndex);
    // Code page 932 would replace some of the user's characters: UTF-8
    // keeps them all, and the session records it.
    if (encoding == nolva::Encoding::Ansi && nolva::firstCharacterNotInCp932(slot.document->text()))
        encoding = nolva::Encoding::Utf8;
    // Encoded from the document's pieces as they are written, and recorded
    // in the ledger before the file is replaced.
    const nolva::TextTree &text = slot.document->text();
    const WriteResult written = writeFileSafely(
        path, [&](const PutBytes &put) { nolva::forEachEncodedPiece(text, encoding, put); },
        [&](std::size_t size, std::uint64_t hash) { ledger.add(path, size, hash, nolva::indexOf(encoding)); });
    if (!written)
        return failure(writeFailureMessage(path, written.error()));
    slot.markSynced(DocumentSlot::Sync::Written, *written, nolva::indexOf(encoding));
    return {};
}

} // namespace

Result<> writeBackSession(const QString &sessionPath, SessionWindow &window, CloseQuestions questions)
{
    const nolva::WindowBounds bounds = window.bounds();
    const int saveEncodingIndex = window.saveEncodingIndex();

    DocumentSlot &a = window.slot(nolva::SlotTag::A), &b = window.slot(nolva::SlotTag::B);
    // A file held by both slots is written once.
    DocumentSlot *skipped = nullptr;
    if (a.sameFileAs(b))
        skipped = writerOfSharedFile(window, a, b, questions) == &a ? &b : &a;

    // The documents first, then the session file: a close stopped in
    // between leaves the ledger, from which the next start learns the
    // encoding of each document already written.
    EncodingLedgerFile ledger;
    for (DocumentSlot *slot : {&a, &b}) {
        if (!slot->hasFile() || slot == skipped)
            continue;
        if (Result<> written = writeBackSlot(*slot, saveEncodingIndex, ledger, window, questions); !written)
            return written; // the last session file stays as it was
    }
    if (skipped)
        skipped->fileWrittenBy(skipped == &a ? b : a);
    std::vector<nolva::DocumentRecord> records;
    for (const auto &[slot, tag] : {std::pair{&a, nolva::SlotTag::A}, std::pair{&b, nolva::SlotTag::B}}) {
        if (slot->hasFile())
            records.push_back({tag, slot->fileName.toStdU16String(), slot->fileEncodingIndex,
                               slot->editor->lineFromChar(slot->editor->selStart())});
    }

    const WriteResult written = writeFileSafely(sessionPath, nolva::sessionFileContent(bounds, records));
    if (!written)
        return failure(ioError(written.error().error));
    ledger.finished();
    return {};
}
