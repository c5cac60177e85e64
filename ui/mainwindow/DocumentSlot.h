#pragma once

#include "text/Encoding.h"

#include <QDateTime>
#include <QString>

#include <optional>

class QLabel;
class QTabWidget;
class QWidget;
class SlotEditor;

// What a file on disk looked like when a slot last read or wrote it, so
// that a change made by another program since can be noticed.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &) const = default;
};

// One of the two documents: its edit control, its labels, its page and the
// window's field that holds the path of its file.
struct DocumentSlot {
    SlotEditor *editor = nullptr;
    QLabel *fileNameLabel = nullptr;
    QLabel *lineLabel = nullptr;
    QLabel *columnLabel = nullptr;
    QWidget *page = nullptr;
    QTabWidget *pages = nullptr;
    QString *fileNameField = nullptr;
    QString captionPrefix; // "A:" or "B:"
    QString placeholder;   // the label's own name: the slot has no file yet
    FileStamp stamp;       // of the file, when last read or written
    int fileEncodingIndex = 3;

    // The label shows a path rather than its own name.
    bool hasFile() const;

    // Replaces the text by the file's; on failure returns the message and
    // leaves the slot exactly as it was.
    std::optional<QString> loadFile(const QString &path, nolva::Encoding encoding);

    // After a read or a write: label and field name the file.
    void bindToFile(const QString &path, nolva::Encoding encoding);

    // After a read or a restore: the page caption names the file.
    void showFileInCaption(const QString &path);

    // Another program changed the file since this slot read or wrote it.
    bool fileChangedOnDisk() const;
};
