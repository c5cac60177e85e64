#include "session/SessionWriteBack.h"

#include "app/ApplicationTitle.h"
#include "dialogs/TextFileDialog.h"
#include "editor/SlotEditor.h"
#include "files/TextFileStore.h"
#include "mainwindow/DocumentSlot.h"
#include "mainwindow/WindowPlacement.h"
#include "session/IoMessages.h"
#include "text/Cp932Codec.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include <cerrno>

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

// Writes one slot back to its file and says how to record it.
std::optional<QString> writeBackSlot(DocumentSlot &slot, nolva::SlotTag tag, int saveEncodingIndex,
                                     QWidget *dialogParent, std::vector<nolva::DocumentRecord> &records)
{
    const QString &path = *slot.fileNameField;
    const int line = slot.editor->lineFromChar(slot.editor->selStart());
    if (slot.fileChangedOnDisk() && !userAllowsOverwrite(dialogParent, path)) {
        records.push_back({tag, path.toStdU16String(), slot.fileEncodingIndex, line});
        return std::nullopt;
    }

    nolva::Encoding encoding = nolva::encodingFromIndex(saveEncodingIndex);
    const QString text = slot.editor->text();
    const std::u16string_view view(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    // Code page 932 would replace some of the user's characters: UTF-8
    // keeps them all, and the session records it.
    if (encoding == nolva::Encoding::Ansi && nolva::firstCharacterNotInCp932(view))
        encoding = nolva::Encoding::Utf8;
    if (std::optional<QString> error = writeTextFile(path, text, encoding))
        return error;
    slot.stamp = FileStamp::of(path);
    slot.fileEncodingIndex = nolva::indexOf(encoding);
    records.push_back({tag, path.toStdU16String(), nolva::indexOf(encoding), line});
    return std::nullopt;
}

} // namespace

std::optional<QString> writeBackSession(const QString &sessionPath, SessionParts parts, QWidget *dialogParent)
{
    const nolva::WindowBounds bounds = parts.placement->outerBounds();

    // Written atomically: until the commit below, the last session file
    // stays whole, whatever fails in between.
    QSaveFile sessionFile(sessionPath);
    errno = 0;
    // Unbuffered, so that a write to a full disk fails here and not, unseen,
    // inside commit() (Qt 6.4's QSaveFile would then commit an empty file).
    if (!sessionFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return ioError(errno != 0 ? errno : QFileInfo(sessionPath).isDir() ? EISDIR : EIO);

    std::vector<nolva::DocumentRecord> records;
    const int saveEncodingIndex = parts.saveDialog->encodingIndex();
    const std::pair<DocumentSlot *, nolva::SlotTag> documentSlots[] = {{parts.slotA, nolva::SlotTag::A},
                                                               {parts.slotB, nolva::SlotTag::B}};
    for (const auto &[slot, tag] : documentSlots) {
        if (!slot->hasFile())
            continue;
        if (std::optional<QString> error = writeBackSlot(*slot, tag, saveEncodingIndex, dialogParent, records))
            return error; // the session file is discarded with sessionFile
    }

    const std::string content = nolva::sessionFileContent(bounds, records);
    errno = 0;
    if (sessionFile.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
        !sessionFile.commit())
        return ioError(errno != 0 ? errno : EIO);
    return std::nullopt;
}
