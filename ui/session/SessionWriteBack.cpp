#include "ui/session/SessionWriteBack.h"

#include "core/session/IoMessages.h"
#include "core/text/Cp932Codec.h"
#include "core/text/TextFile.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/dialogs/TextFileDialog.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/SafeFileWrite.h"
#include "ui/files/TextFileStore.h"
#include "ui/mainwindow/DocumentSlot.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/session/EncodingLedgerFile.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString ioError(int errorNumber)
{
    return QString::fromStdU16String(nolva::ioErrorMessage(errorNumber));
}

bool userAllowsOverwrite(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("ファイル %1 は、最後に読み込みまたは保存した後でほかのプログラムによって変更されています。\n"
                                   "このドキュメントの内容で上書きしますか?\n"
                                   "「いいえ」を選ぶと、ディスク上のファイルをそのまま残します。")
                        .arg(path),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("overwriteChangedFile"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Both slots hold edits of one file: the user says whose text it gets.
DocumentSlot *userChoosesSlot(QWidget *parent, DocumentSlot &a, DocumentSlot &b)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("ページA とページB は同じファイル %1 を開いていて、どちらにも書き込んでいない編集があります。\n"
                                   "どちらの内容をファイルに書き込みますか?")
                        .arg(*a.fileNameField),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("chooseSlotForSharedFile"));
    QPushButton *pageA = box.addButton(QStringLiteral("ページA(&A)"), QMessageBox::AcceptRole);
    QPushButton *pageB = box.addButton(QStringLiteral("ページB(&B)"), QMessageBox::AcceptRole);
    box.setDefaultButton(a.lastTouched() >= b.lastTouched() ? pageA : pageB);
    box.exec();
    return box.clickedButton() == pageB ? &b : &a;
}

// Of two slots on one file, the one whose text goes into it: the one with
// edits the file has not had; else the one that wrote it last, whose text
// the file holds; else, both having only read it (perhaps in different
// encodings), slot A, as when each wrote in turn.
DocumentSlot *writerOfSharedFile(QWidget *parent, DocumentSlot &a, DocumentSlot &b, CloseQuestions questions)
{
    const bool aEdited = a.editedSinceSynced(), bEdited = b.editedSinceSynced();
    if (aEdited && bEdited) {
        if (questions == CloseQuestions::TakeDefaults)
            return a.lastTouched() >= b.lastTouched() ? &a : &b;
        return userChoosesSlot(parent, a, b);
    }
    if (aEdited != bEdited)
        return aEdited ? &a : &b;
    if (b.syncedByWrite && (!a.syncedByWrite || b.syncedAt > a.syncedAt))
        return &b;
    return &a;
}

// Writes one slot back to its file, unless the user keeps the file as
// another program left it. Returns the message of a failure.
std::optional<QString> writeBackSlot(DocumentSlot &slot, int saveEncodingIndex, EncodingLedgerFile &ledger,
                                     QWidget *dialogParent, CloseQuestions questions)
{
    const QString &path = *slot.fileNameField;
    if (slot.fileChangedOnDisk() &&
        (questions == CloseQuestions::TakeDefaults || !userAllowsOverwrite(dialogParent, path)))
        return std::nullopt;

    nolva::Encoding encoding = nolva::encodingFromIndex(saveEncodingIndex);
    const QString text = slot.editor->text();
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    // Code page 932 would replace some of the user's characters: UTF-8
    // keeps them all, and the session records it.
    if (encoding == nolva::Encoding::Ansi && nolva::firstCharacterNotInCp932(view))
        encoding = nolva::Encoding::Utf8;
    const std::string bytes = nolva::textFileContent(view, encoding);
    ledger.add(path, bytes, nolva::indexOf(encoding));
    const WriteResult written = writeFileSafely(path, bytes);
    if (written.failure)
        return writeFailureMessage(path, *written.failure);
    slot.markSynced(DocumentSlot::Sync::Written, written.stamp, nolva::indexOf(encoding));
    return std::nullopt;
}

} // namespace

std::optional<QString> writeBackSession(const QString &sessionPath, SessionParts parts, QWidget *dialogParent,
                                        CloseQuestions questions)
{
    const nolva::WindowBounds bounds = parts.placement->outerBounds();
    const int saveEncodingIndex = parts.saveDialog->encodingIndex();

    DocumentSlot &a = *parts.slotA, &b = *parts.slotB;
    // A file held by both slots is written once.
    DocumentSlot *skipped = nullptr;
    if (a.sameFileAs(b))
        skipped = writerOfSharedFile(dialogParent, a, b, questions) == &a ? &b : &a;

    // The documents first, then the session file: a close stopped in
    // between leaves the ledger, from which the next start learns the
    // encoding of each document already written.
    EncodingLedgerFile ledger;
    for (DocumentSlot *slot : {&a, &b}) {
        if (!slot->hasFile() || slot == skipped)
            continue;
        if (std::optional<QString> error = writeBackSlot(*slot, saveEncodingIndex, ledger, dialogParent, questions))
            return error; // the last session file stays as it was
    }
    if (skipped)
        skipped->fileWrittenBy(skipped == &a ? b : a);
    std::vector<nolva::DocumentRecord> records;
    for (const auto &[slot, tag] : {std::pair{&a, nolva::SlotTag::A}, std::pair{&b, nolva::SlotTag::B}}) {
        if (slot->hasFile())
            records.push_back({tag, slot->fileNameField->toStdU16String(), slot->fileEncodingIndex,
                               slot->editor->lineFromChar(slot->editor->selStart())});
    }

    const WriteResult written = writeFileSafely(sessionPath, nolva::sessionFileContent(bounds, records));
    if (written.failure)
        return ioError(written.failure->error);
    ledger.finished();
    return std::nullopt;
}
