#include "mainwindow/DocumentSlot.h"

#include "app/LabelText.h"
#include "editor/SlotEditor.h"
#include "files/TextFileStore.h"
#include "text/PathName.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified()};
}

bool DocumentSlot::hasFile() const
{
    return fileNameLabel->text() != placeholder;
}

std::optional<QString> DocumentSlot::loadFile(const QString &path, nolva::Encoding encoding)
{
    const TextFileRead read = readTextFile(path, encoding);
    if (!read.ok())
        return read.error;
    if (editor->loadText(read.text) == SlotEditor::TextChange::TooLarge)
        return textTooLargeMessage();
    return std::nullopt;
}

void DocumentSlot::bindToFile(const QString &path, nolva::Encoding encoding)
{
    showInLabel(fileNameLabel, path);
    *fileNameField = path;
    stamp = FileStamp::of(path);
    fileEncodingIndex = nolva::indexOf(encoding);
}

void DocumentSlot::showFileInCaption(const QString &path)
{
    const QString fileName = QString::fromStdU16String(nolva::fileNameOf(path.toStdU16String()));
    pages->setTabText(pages->indexOf(page), captionPrefix + fileName + QStringLiteral(" | "));
}

bool DocumentSlot::fileChangedOnDisk() const
{
    const FileStamp now = FileStamp::of(*fileNameField);
    // A file that is gone has nothing to lose; it is written anew. A folder
    // in its place makes the write-back fail and say so.
    return now.size >= 0 && now != stamp;
}
