#pragma once

#include <QObject>
#include <QString>

class QWidget;

// An open or save dialog with the list of the four encodings. It keeps its
// file name, filter entry and encoding between uses; the folder it opens
// in is shared with the other dialog: the folder of the file last chosen
// in either of them.
class TextFileDialog : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Open, Save };

    TextFileDialog(Mode mode, const QString &name, QString *sharedFolder, QWidget *parent);

    // Shows the dialog modally; true when the user confirmed a file.
    bool execute();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    int encodingIndex() const { return m_encodingIndex; }
    void setEncodingIndex(int index) { m_encodingIndex = index; }
    int filterIndex() const { return m_filterIndex; }

    static const QStringList &encodingNames();

private:
    Mode m_mode;
    QString *m_folder;
    QWidget *m_parent;
    QString m_fileName;
    int m_encodingIndex = 3; // UTF-8
    int m_filterIndex = 0;
};
