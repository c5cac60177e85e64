#include "ui/session/SessionRestore.h"

#include "core/session/IoMessages.h"
#include "core/session/SessionFile.h"
#include "ui/slot/DocumentSlot.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/PosixFile.h"
#include "ui/files/SafeFileWrite.h"
#include "ui/files/TextFileStore.h"
#include "ui/session/EncodingLedgerFile.h"
#include "ui/session/SessionWindow.h"

#include <algorithm>
#include <cerrno>

namespace {

// The program writes a few short lines; more than this is no session file
// of ours, and the restore stops at its first fault long before the end.
constexpr qint64 mostBytesRead = 16 * 1024 * 1024;

QString toQString(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

struct StepApplier {
    SessionWindow &window;
    const EncodingLedgers &ledgers;

    Result<> operator()(const nolva::SetBound &bound) const
    {
        window.setBound(bound);
        return {};
    }

    Result<> operator()(const nolva::SetOpenEncoding &encoding) const
    {
        window.setOpenEncodingIndex(encoding.index);
        return {};
    }

    // A close that was stopped after writing this very file and before the
    // session file knows the encoding it wrote: the ledger knows the file by
    // its bytes, so such a file is read whole first.
    Result<> load(DocumentSlot &slot, const QString &path, int encodingIndex) const
    {
        if (!ledgers.names(path))
            return slot.loadFile(path, nolva::encodingFromIndex(encodingIndex));
        const Result<RawFile> file = readRawFile(path);
        if (file)
            encodingIndex = ledgers.encodingOf(path, file->bytes).value_or(encodingIndex);
        return slot.loadFile(path, file, nolva::encodingFromIndex(encodingIndex));
    }

    Result<> operator()(const nolva::OpenDocument &document) const
    {
        DocumentSlot &slot = window.slot(document.slot);
        const QString path = toQString(document.path);
        // A document that cannot be loaded leaves its slot unbound and
        // untouched, so that the write-back at close cannot replace the
        // file with text that never came from it.
        if (Result<> loaded = load(slot, path, document.encodingIndex); !loaded)
            return loaded;
        slot.showFileInCaption(path);
        slot.editor->lineScroll(document.line);
        if (document.slot == nolva::SlotTag::A)
            slot.showPage();
        return {};
    }
};

} // namespace

Result<> restoreSession(const QString &sessionPath, SessionWindow &window)
{
    const posixfile::Read read = posixfile::readRegularFile(sessionPath, mostBytesRead);
    // No file, or a folder, a pipe or a device of that name: nothing to restore.
    using Stage = posixfile::ReadFailure::Stage;
    if (!read && (read.error().stage == Stage::NotRegular ||
                  (read.error().stage == Stage::Open && read.error().error == ENOENT)))
        return {};
    if (!read)
        return failure(toQString(nolva::ioErrorMessage(read.error().error)));

    const nolva::RestorePlan plan = nolva::planRestore(read->bytes);
    // A close killed while it wrote leaves new bytes beside the files.
    removeLeftoverTemporaries(sessionPath);
    for (const nolva::RestoreStep &step : plan.steps)
        if (const auto *document = std::get_if<nolva::OpenDocument>(&step))
            removeLeftoverTemporaries(toQString(document->path));
    // Only a session with documents looks into the state folder.
    const bool opensDocuments = std::any_of(plan.steps.begin(), plan.steps.end(), [](const nolva::RestoreStep &step) {
        return std::holds_alternative<nolva::OpenDocument>(step);
    });
    const EncodingLedgers ledgers = opensDocuments ? EncodingLedgers::load() : EncodingLedgers{};
    Result<> applied;
    for (const nolva::RestoreStep &step : plan.steps) {
        applied = std::visit(StepApplier{window, ledgers}, step);
        if (!applied)
            break;
    }
    window.keepOnScreen();
    if (!applied)
        return applied;
    ledgers.removeThoseOfEndedPrograms();
    if (plan.error)
        return failure(toQString(*plan.error));
    return {};
}
