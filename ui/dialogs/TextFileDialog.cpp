/*
 * Asks for a text file's name and encoding with Qt's own file dialog, extended by an encoding
 * list. A fresh dialog is built for each execute, and the members carry name, filter and encoding
 * from one run to the next. The folder lives outside, behind a pointer, so dialogs given the same
 * one open where the last confirmed choice was made.
 */
#include "ui/dialogs/TextFileDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

// "*" stands for every file here; "*.*" would hide files without a dot.
const QStringList nameFilters = {QStringLiteral("テキストファイル(*.txt)"),
                                 QStringLiteral("すべてのファイル(*)")};

} // namespace

// The folder is neither copied nor owned: it must be non-null and outlive this object, because
// execute reads and writes through the pointer.
TextFileDialog::TextFileDialog(Mode mode, const QString &name, QString *sharedFolder, QWidget *parent)
    : QObject(parent), m_mode(mode), m_folder(sharedFolder), m_parent(parent)
{
    setObjectName(name);
}

const QStringList &TextFileDialog::encodingNames()
{
    // The position in this list is the encoding index, so reordering changes what a stored index
    // means. execute's range check counts on four entries.
    static const QStringList names = {QStringLiteral("ANSI"), QStringLiteral("Unicode"),
                                      QStringLiteral("Big Endian Unicode"), QStringLiteral("UTF-8")};
    return names;
}

bool TextFileDialog::execute()
{
    QFileDialog dialog(m_parent);
    dialog.setObjectName(objectName());
    // The platform's own dialog cannot carry the encoding list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile lets the user confirm a name that does not exist, when opening as well as saving, so
    // the caller must be ready for a missing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    // value() gives an empty string for an index out of range, where operator[] would not check.
    dialog.selectNameFilter(nameFilters.value(m_filterIndex));
    dialog.setDirectory(*m_folder);
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);

    auto *encodingLabel = new QLabel(QStringLiteral("エンコーディング:"), &dialog);
    auto *encodingList = new QComboBox(&dialog);
    encodingList->setObjectName(QStringLiteral("encodingList"));
    encodingList->addItems(encodingNames());
    // An index outside 0 to 3 falls back to the first entry, ANSI.
    encodingList->setCurrentIndex(m_encodingIndex >= 0 && m_encodingIndex < 4 ? m_encodingIndex : 0);
    encodingLabel->setBuddy(encodingList);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        // Rows count from 0, so rowCount() is the first free row below the dialog's own controls.
        const int row = grid->rowCount();
        grid->addWidget(encodingLabel, row, 0);
        grid->addWidget(encodingList, row, 1);
    }
    // Tab goes from the file type to the encoding below it.
    if (auto *fileTypes = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        QWidget::setTabOrder(fileTypes, encodingList);

    const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    // The list's choice stays even when the dialog is cancelled.
    m_encodingIndex = encodingList->currentIndex();
    // After a cancel the file name, filter and shared folder keep their earlier values.
    if (!confirmed)
        return false;
    m_fileName = dialog.selectedFiles().constFirst();
    // indexOf gives -1 for a filter not in the list, which max turns into 0, the text files.
    m_filterIndex = std::max(0, static_cast<int>(nameFilters.indexOf(dialog.selectedNameFilter())));
    *m_folder = QFileInfo(m_fileName).absolutePath();
    return true;
}
