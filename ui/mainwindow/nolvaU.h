#pragma once

#include "mainwindow/DocumentSlot.h"

#include <QMainWindow>

class QLabel;
class QPushButton;
class QTabWidget;
class SlotEditor;
class TextFileDialog;

// The main window: a toolbar, and pages A and B with a document each and
// page C with the web page viewer.
class TnolvaF : public QMainWindow
{
    Q_OBJECT
public:
    enum class StartMode { RestoreSession, Plain };

    explicit TnolvaF(StartMode mode, QWidget *parent = nullptr);

    SlotEditor *amem() const { return m_slotA.editor; }
    SlotEditor *bmem() const { return m_slotB.editor; }
    TextFileDialog *optxD() const { return m_optxD; }
    TextFileDialog *svtxD() const { return m_svtxD; }
    const QString &fileNameA() const { return FFileName_a; }
    const QString &fileNameB() const { return FFileName_b; }

public slots:
    void a01rdBClick();
    void a02svBClick();

private:
    void FormCreate();
    void buildToolbar(QWidget *central);
    void buildDocumentPage(DocumentSlot &slot, const QString &pageName, const QString &caption,
                           bool labelsFollowRightEdge);
    void buildWebPage();
    DocumentSlot *activeSlot();
    void bindToFile(DocumentSlot &slot, const QString &path);

    StartMode m_startMode;
    QPushButton *m_a01rdB = nullptr;
    QPushButton *m_a02svB = nullptr;
    QPushButton *m_a03bB = nullptr;
    QTabWidget *m_pc = nullptr;
    DocumentSlot m_slotA{};
    DocumentSlot m_slotB{};
    QString m_dialogFolder;
    TextFileDialog *m_optxD = nullptr;
    TextFileDialog *m_svtxD = nullptr;

    QString FFileName_a;
    QString FFileName_b;
    int IGL = 0;
    int IML = 0;
    QString SPC;
};
