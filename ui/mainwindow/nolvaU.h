#pragma once

#include "ui/app/Result.h"
#include "ui/dialogs/FindReplaceDialog.h"
#include "ui/slot/DocumentSlot.h"
#include "ui/mainwindow/CommandId.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "ui/session/SessionWindow.h"

#include <QMainWindow>

#include <optional>

class Command;
class CommandSet;
class DocumentJournals;
class QLabel;
class QPushButton;
class QTabWidget;
class SlotEditor;
class TextFileDialog;
class WebPage;

// The main window: a toolbar, and pages A and B with a document each and
// page C with the web page viewer.
class TnolvaF : public QMainWindow, private SessionWindow
{
    Q_OBJECT
public:
    enum class StartMode { RestoreSession, Plain };

    explicit TnolvaF(StartMode mode, QWidget *parent = nullptr);
    ~TnolvaF() override;

    SlotEditor *amem() const { return m_slotA.editor; }
    SlotEditor *bmem() const { return m_slotB.editor; }
    TextFileDialog *optxD() const { return m_optxD; }
    TextFileDialog *svtxD() const { return m_svtxD; }
    FindReplaceDialog *FindDlg() const { return m_FindDlg; }
    FindReplaceDialog *ReplaceDlg() const { return m_ReplaceDlg; }
    CommandSet *ActLst() const { return m_ActLst; }
    WebPage *webPage() const { return m_webPage; }
    const QString &fileNameA() const { return m_slotA.fileName; }
    const QString &fileNameB() const { return m_slotB.fileName; }
    WindowPlacement &placement() { return m_placement; }

    // At start, once the window shows: texts left behind by a program that
    // ended without writing them are offered back.
    void recoverLeftBehindJournals();

public slots:
    void a01rdBClick();
    void a02svBClick();
    void acGotoExecute();
    void acFindExecute();
    void acFindNextExecute();
    void acReplaceExecute();
    void FindDlgFind();
    void ReplaceDlgFind();
    void ReplaceDlgReplace(FindReplaceDialog::Scope scope);
    void acOpenExecute();
    void acSaveExecute();
    void acExitExecute();
    void acUndoExecute();
    void acCutExecute();
    void acPasteExecute();
    void acDeleteExecute();
    void acSelectAllExecute();
    void acTimeDateExecute();
    void acWordwrapExecute();
    void acFontExecute();
    void c02htmBClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCommands();
    Command &action(CommandId id) const;
    void ActLstUpdate(Command &action);
    void acUndoUpdate();
    void E1Click();

    void DispRowCol();
    void showCaretPlace(const DocumentSlot &slot);
    void amemClick();
    void amemKeyPress(QChar key);
    void amemKeyUp(int key);
    void bmemClick();
    void bmemKeyUp(int key);

    void searchAndSelect(const FindReplaceDialog &settings);

    void FormCreate();
    Result<> FormClose();
    // Logout, shutdown or a termination signal: the close's write-back
    // without questions, once; what it could not write stays in the
    // journals. Then the program ends.
    void endAsTheSystemAsks();
    // What the session reads and writes of this window.
    DocumentSlot &slot(nolva::SlotTag tag) override;
    nolva::WindowBounds bounds() const override;
    void setBound(const nolva::SetBound &bound) override;
    void keepOnScreen() override;
    void setOpenEncodingIndex(int index) override;
    int saveEncodingIndex() const override;
    bool userAllowsOverwrite(const QString &path) override;
    nolva::SlotTag userChoosesWriter(const QString &path, nolva::SlotTag proposed) override;
    void buildToolbar(QWidget *central);
    void buildDocumentPage(DocumentSlot &slot, const QString &pageName, const QString &caption,
                           bool labelsFollowRightEdge);
    void buildWebPage();
    DocumentSlot *activeSlot();
    // The step on the active page's editor; none on page C.
    void inActiveEditor(void (SlotEditor::*step)());
    // The file and encoding the user chose in the dialog, for the active
    // slot; nothing when the dialog was cancelled or page C is active.
    struct FileChoice {
        QString path;
        nolva::Encoding encoding;
        DocumentSlot &slot;
    };
    std::optional<FileChoice> chooseFile(TextFileDialog &dialog);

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
    FindReplaceDialog *m_FindDlg = nullptr;
    FindReplaceDialog *m_ReplaceDlg = nullptr;
    CommandSet *m_ActLst = nullptr;
    WebPage *m_webPage = nullptr;
    QString m_sessionPath; // in the start-up directory, for the whole run
    WindowPlacement m_placement;
    DocumentJournals *m_journals = nullptr;
    bool m_endedBySystem = false;

    int IGL = 0;
    int IML = 0;
    QString SPC;
    // An Enter went down in slot A and has not come up yet.
    bool m_enterTypedInA = false;
};
