#include "ui/session/SessionRestore.h"

#include "core/session/IoMessages.h"
#include "core/session/SessionFile.h"
#include "ui/dialogs/TextFileDialog.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/PosixFile.h"
#include "ui/files/TextFileStore.h"
#include "ui/mainwindow/DocumentSlot.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/session/EncodingLedgerFile.h"

#include <QTabWidget>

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
    SessionParts parts;
    const EncodingLedgers &ledgers;

    std::optional<QString> operator()(const nolva::SetBound &bound) const
    {
        using Which = nolva::SetBound::Which;
        switch (bound.which) {
        case Which::Top: parts.placement->setTop(bound.value); break;
        case Which::Left: parts.placement->setLeft(bound.value); break;
        case Which::Height: parts.placement->setHeight(bound.value); break;
        case Which::Width: parts.placement->setWidth(bound.value); break;
        }
        return std::nullopt;
    }

    std::optional<QString> operator()(const nolva::SetOpenEncoding &encoding) const
    {
        parts.openDialog->setEncodingIndex(encoding.index);
        return std::nullopt;
    }

    std::optional<QString> operator()(const nolva::OpenDocument &document) const
    {
        DocumentSlot &slot = document.slot == nolva::SlotTag::A ? *parts.slotA : *parts.slotB;
        const QString path = toQString(document.path);
        const RawFile file = readRawFile(path);
        // A close that was stopped after writing this very file and before
        // the session file knows the encoding it wrote.
        const int encodingIndex = ledgers.encodingOf(path, file.bytes).value_or(document.encodingIndex);
        // A document that cannot be loaded leaves its slot unbound and
        // untouched, so that the write-back at close cannot replace the
        // file with text that never came from it.
        if (std::optional<QString> error = slot.loadFile(path, file, nolva::encodingFromIndex(encodingIndex)))
            return error;
        slot.showFileInCaption(path);
        slot.editor->lineScroll(document.line);
        if (document.slot == nolva::SlotTag::A)
            slot.pages->setCurrentWidget(slot.page);
        return std::nullopt;
    }
};

} // namespace

std::optional<QString> restoreSession(const QString &sessionPath, SessionParts parts)
{
    const posixfile::Read read = posixfile::readRegularFile(sessionPath, mostBytesRead);
    // No file, or a folder, a pipe or a device of that name: nothing to restore.
    if (read.failure == posixfile::Read::Failure::NotRegular ||
        (read.failure == posixfile::Read::Failure::Open && read.error == ENOENT))
        return std::nullopt;
    if (!read.ok())
        return toQString(nolva::ioErrorMessage(read.error));

    const nolva::RestorePlan plan = nolva::planRestore(read.bytes);
    // Only a session with documents looks into the state folder.
    const bool opensDocuments = std::any_of(plan.steps.begin(), plan.steps.end(), [](const nolva::RestoreStep &step) {
        return std::holds_alternative<nolva::OpenDocument>(step);
    });
    const EncodingLedgers ledgers = opensDocuments ? EncodingLedgers::load() : EncodingLedgers{};
    std::optional<QString> error;
    for (const nolva::RestoreStep &step : plan.steps) {
        error = std::visit(StepApplier{parts, ledgers}, step);
        if (error)
            break;
    }
    parts.placement->keepOnScreen();
    if (error)
        return error;
    if (plan.error)
        return toQString(*plan.error);
    return std::nullopt;
}
