#include "ui/mainwindow/nolvaU.h"

#include "core/text/Indentation.h"
#include "ui/app/AccessibleNames.h"
#include "ui/app/AppFonts.h"
#include "ui/app/LabelText.h"
#include "ui/app/NolvaApplication.h"
#include "ui/app/StandardError.h"
#include "ui/app/OpenQuestions.h"
#include "ui/app/TerminationSignals.h"
#include "ui/dialogs/FindReplaceDialog.h"
#include "ui/dialogs/gotoU.h"
#include "ui/dialogs/TextFileDialog.h"
#include "ui/document/DocumentModel.h"
#include "ui/editor/SlotEditor.h"
#include "ui/files/StateFolder.h"
#include "ui/files/TextFileStore.h"
#include "ui/journal/DocumentJournals.h"
#include "ui/search/SlotSearch.h"
#include "ui/session/SessionRestore.h"
#include "ui/session/SessionWriteBack.h"
#include "ui/web/WebPage.h"
#include "ui/web/WebViewLoader.h"
#include "ui/widgets/FixedPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

namespace {

constexpr int windowFontSize = 20;
constexpr int fileNameFontSize = 18;

QLabel *makeLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // a file name is never markup
    showInLabel(label, text);
    return label;
}

// The caret's line and column, drawn again at every key: digits need no
// shaping, which otherwise costs more than the rest of the label's paint.
QLabel *makeCaretPlaceLabel(const QString &name)
{
    QLabel *label = makeLabel(name, name);
    QFont unshaped; // only the strategy set: the rest still follows the window
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    label->setFont(unshaped);
    return label;
}

QPushButton *makeButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

} // namespace

TnolvaF::TnolvaF(StartMode mode, QWidget *parent)
    : QMainWindow(parent), m_startMode(mode), m_dialogFolder(QDir::currentPath()),
      m_sessionPath(QDir::current().filePath(QStringLiteral("nolva.dat"))), m_placement(this)
{
    setObjectName(QStringLiteral("nolvaF"));
    setWindowTitle(QStringLiteral("nolva"));
    setFont(japaneseGothicFont(windowFontSize));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar(central);

    m_pc = new QTabWidget(central);
    m_pc->setObjectName(QStringLiteral("pc"));
    column->addWidget(m_pc);
    m_slotA.captionPrefix = QStringLiteral("A:");
    m_slotA.placeholder = QStringLiteral("a01fnamL");
    m_slotB.captionPrefix = QStringLiteral("B:");
    m_slotB.placeholder = QStringLiteral("b01fnamL");
    buildDocumentPage(m_slotA, QStringLiteral("ats"), QStringLiteral("ページA"), true);
    buildDocumentPage(m_slotB, QStringLiteral("bts"), QStringLiteral("ページB"), false);
    buildWebPage();
    m_pc->setCurrentIndex(0);
    setCentralWidget(central);

    m_optxD = new TextFileDialog(TextFileDialog::Mode::Open, QStringLiteral("optxD"), &m_dialogFolder, this);
    m_svtxD = new TextFileDialog(TextFileDialog::Mode::Save, QStringLiteral("svtxD"), &m_dialogFolder, this);

    m_FindDlg = new FindReplaceDialog(FindReplaceDialog::Kind::Find, QStringLiteral("FindDlg"), this);
    m_FindDlg->setFindText(QStringLiteral("時間"));
    m_ReplaceDlg = new FindReplaceDialog(FindReplaceDialog::Kind::Replace, QStringLiteral("ReplaceDlg"), this);
    buildCommands();
    connect(m_FindDlg, &FindReplaceDialog::find, this, &TnolvaF::FindDlgFind);
    connect(m_ReplaceDlg, &FindReplaceDialog::find, this, &TnolvaF::ReplaceDlgFind);
    connect(m_ReplaceDlg, &FindReplaceDialog::replace, this, &TnolvaF::ReplaceDlgReplace);

    connect(m_slotA.editor, &SlotEditor::clicked, this, &TnolvaF::amemClick);
    connect(m_slotA.editor, &SlotEditor::characterTyped, this, &TnolvaF::amemKeyPress);
    connect(m_slotA.editor, &SlotEditor::keyReleased, this, &TnolvaF::amemKeyUp);
    connect(m_slotB.editor, &SlotEditor::clicked, this, &TnolvaF::bmemClick);
    connect(m_slotB.editor, &SlotEditor::keyReleased, this, &TnolvaF::bmemKeyUp);
    // A label shown while the rows above the caret were still being
    // measured is put right once they are.
    for (const DocumentSlot *slot : {&m_slotA, &m_slotB})
        connect(slot->editor, &SlotEditor::caretLineSettled, this, [this, slot] { showCaretPlace(*slot); });

    setTabOrder(m_a01rdB, m_a02svB);
    setTabOrder(m_a02svB, m_a03bB);
    setTabOrder(m_a03bB, m_pc);

    // The design's client area is 708 x 608 below the menu bar.
    resize(708, 608 + menuBar()->sizeHint().height());
    // Its controls are named for screen readers when it shows, as are
    // those of every window shown later, the dialogs too.
    AccessibleNaming::start();

    m_journals = new DocumentJournals(m_slotA, m_slotB, this);
    // Told beside the window: a box that took the keys would lose what
    // the user goes on typing.
    connect(m_journals, &DocumentJournals::failed, this, [this](const QString &message) {
        showPassingError(this, message);
    });
    connect(TerminationSignals::install(), &TerminationSignals::received, this, &TnolvaF::endAsTheSystemAsks);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TnolvaF::endAsTheSystemAsks);
    FormCreate();
}

TnolvaF::~TnolvaF()
{
    // Before the slots it points into go; every journal write finishes.
    delete m_journals;
}

void TnolvaF::recoverLeftBehindJournals()
{
    // A state folder another user could reach was not used: said once.
    if (const std::optional<QString> warning = takeStateFolderWarning())
        showPassingError(this, *warning);
    m_journals->recoverLeftBehind();
}

void TnolvaF::buildToolbar(QWidget *central)
{
    auto *panel = new FixedPanel(QStringLiteral("a01tP"), {708, 50}, central);
    central->layout()->addWidget(panel);
    m_a01rdB = panel->place(makeButton(QStringLiteral("a01rdB"), QStringLiteral("読込(&R)")), {32, 8, 100, 30});
    m_a02svB = panel->place(makeButton(QStringLiteral("a02svB"), QStringLiteral("保存(&S)")), {160, 8, 100, 30});
    m_a03bB = panel->place(makeButton(QStringLiteral("a03bB"), QStringLiteral("閉じる(&C)")),
                           {554, 8, 120, 30}, FixedPanel::Anchor::Right);
    m_a03bB->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(m_a01rdB, &QPushButton::clicked, this, &TnolvaF::a01rdBClick);
    connect(m_a02svB, &QPushButton::clicked, this, &TnolvaF::a02svBClick);
    connect(m_a03bB, &QPushButton::clicked, this, &QWidget::close);
}

void TnolvaF::buildDocumentPage(DocumentSlot &slot, const QString &pageName, const QString &caption,
                                bool labelsFollowRightEdge)
{
    const bool isA = pageName == QLatin1String("ats");
    auto *page = new QWidget;
    page->setObjectName(pageName);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QString letter = isA ? QStringLiteral("a") : QStringLiteral("b");
    auto *panel = new FixedPanel(letter + QStringLiteral("01P"), {700, 50}, page);
    column->addWidget(panel);
    const auto anchor = labelsFollowRightEdge ? FixedPanel::Anchor::Right : FixedPanel::Anchor::Left;
    const QFont fileNameFont = japaneseGothicFont(fileNameFontSize);

    QLabel *title = panel->place(makeLabel(isA ? QStringLiteral("Label1") : QStringLiteral("Label3"),
                                           QStringLiteral("ﾌｧｲﾙ名")),
                                 isA ? QRect(4, 4, 54, 18) : QRect(8, 4, 54, 18));
    title->setFont(fileNameFont);
    // Wider than the placeholder needs: the label shows whole paths.
    slot.fileNameLabel = panel->place(makeLabel(slot.placeholder, slot.placeholder),
                                      isA ? QRect(72, 4, 620, 18) : QRect(90, 4, 600, 18));
    slot.fileNameLabel->setFont(fileNameFont);
    panel->place(makeLabel(isA ? QStringLiteral("Label2") : QStringLiteral("Label4"), QStringLiteral("行")),
                 isA ? QRect(460, 24, 20, 20) : QRect(408, 24, 20, 20), anchor);
    slot.lineLabel = panel->place(makeCaretPlaceLabel(letter + QStringLiteral("02lnL")),
                                  isA ? QRect(500, 24, 60, 20) : QRect(440, 24, 60, 20), anchor);
    slot.columnLabel = panel->place(makeCaretPlaceLabel(letter + QStringLiteral("03clL")),
                                    isA ? QRect(600, 24, 60, 20) : QRect(544, 24, 60, 20), anchor);

    slot.document = std::make_shared<DocumentModel>();
    slot.editor = new SlotEditor(isA ? QStringLiteral("amem") : QStringLiteral("bmem"), slot.document, page);
    // The control's own name is its first text; a text this short always fits.
    static_cast<void>(slot.editor->loadText(slot.editor->objectName() + QStringLiteral("\r\n")));
    column->addWidget(slot.editor->widget());
    slot.page = page;
    slot.pages = m_pc;
    m_pc->addTab(page, caption);
}

void TnolvaF::buildWebPage()
{
    m_webPage = new WebPage;
    m_pc->addTab(m_webPage, QStringLiteral("ページC"));
    connect(m_webPage->showButton(), &QPushButton::clicked, this, &TnolvaF::c02htmBClick);
}

void TnolvaF::c02htmBClick()
{
    const QString typed = m_webPage->addressBox()->text();
    const QUrl address = WebPage::addressFromText(typed);
    // An address that cannot even be a URL (blanks before the scheme) is a
    // request refused at once; an empty box asks for the empty address.
    if (!typed.isEmpty() && !address.isValid())
        return showStandardError(this, WebPage::invalidAddressMessage(typed));
    const Result<QWidget *> view = m_webPage->view();
    if (!view)
        return showStandardError(this, view.error());
    loadInWebView(*view, address);
}

void TnolvaF::FormCreate()
{
    m_slotA.fileName.clear();
    m_slotB.fileName.clear();
    if (m_startMode != StartMode::RestoreSession)
        return;
    // Runs before the event loop, where no failure is caught for it: the
    // window is shown whatever the restore met (memory running out, say).
    try {
        if (const Result<> restored = restoreSession(m_sessionPath, *this); !restored)
            showStandardError(this, restored.error());
    } catch (const std::exception &) {
        showStandardError(this, messageOfCurrentFailure());
    }
}

Result<> TnolvaF::FormClose()
{
    return writeBackSession(m_sessionPath, *this);
}

void TnolvaF::closeEvent(QCloseEvent *event)
{
    if (m_endedBySystem)
        return event->accept();
    if (const Result<> closed = FormClose(); !closed) {
        showStandardError(this, closed.error());
        event->ignore();
        return;
    }
    // An ending asked for during the close's questions left them
    // unanswered: what was not written waits in the journals, and the
    // ending has nothing left to write (a second write-back would let the
    // page that did not write a shared file write over the one that did).
    if (openquestions::ending()) {
        m_endedBySystem = true;
        m_journals->keepUnsavedText();
    } else {
        m_journals->discardAll();
    }
    event->accept();
}

void TnolvaF::endAsTheSystemAsks()
{
    // Never inside a question, a dialog or a menu: they close unanswered,
    // their openers take the answer that loses nothing, and the ending
    // comes back from the main loop.
    if (openquestions::nested())
        return openquestions::endOutsideNestedLoops([this] { endAsTheSystemAsks(); });
    if (std::exchange(m_endedBySystem, true))
        return;
    Result<> written;
    try {
        written = writeBackSession(m_sessionPath, *this, CloseQuestions::TakeDefaults);
    } catch (const std::exception &) {
        written = failure(messageOfCurrentFailure());
    }
    // No one is left to read a message: the text that did not reach its
    // file waits in the journals for the next start.
    if (!written)
        std::fprintf(stderr, "nolva: %s\n", qPrintable(written.error()));
    m_journals->keepUnsavedText();
    QCoreApplication::exit(written ? 0 : 1);
}

void TnolvaF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_placement.frameMayBeKnown();
}

void TnolvaF::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    m_placement.frameMayBeKnown();
}

void TnolvaF::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_placement.frameMayBeKnown();
}

DocumentSlot *TnolvaF::activeSlot()
{
    if (m_pc->currentWidget() == m_slotA.page)
        return &m_slotA;
    if (m_pc->currentWidget() == m_slotB.page)
        return &m_slotB;
    return nullptr;
}

std::optional<TnolvaF::FileChoice> TnolvaF::chooseFile(TextFileDialog &dialog)
{
    if (!dialog.execute())
        return std::nullopt;
    // The active page after the dialog: the one the file is for.
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return std::nullopt;
    return FileChoice{dialog.fileName(), nolva::encodingFromIndex(dialog.encodingIndex()), *slot};
}

void TnolvaF::a01rdBClick()
{
    m_optxD->setFileName(QStringLiteral("*.txt"));
    const std::optional<FileChoice> chosen = chooseFile(*m_optxD);
    if (!chosen)
        return;
    DocumentSlot &slot = chosen->slot;
    // A failed read leaves the slot as it was: its text, and its file.
    if (const Result<> loaded = slot.loadFile(chosen->path, chosen->encoding); !loaded)
        return showStandardError(this, loaded.error());
    slot.showFileInCaption(chosen->path);
    slot.editor->lineScroll(slot.editor->lineCount());
    slot.editor->setFocus();
}

void TnolvaF::a02svBClick()
{
    if (const DocumentSlot *slot = activeSlot())
        m_svtxD->setFileName(slot->fileNameLabel->text());
    const std::optional<FileChoice> chosen = chooseFile(*m_svtxD);
    if (!chosen)
        return;
    DocumentSlot &slot = chosen->slot;
    if (chosen->encoding == nolva::Encoding::Ansi && !confirmAnsiSubstitutes(this, slot.document->text()))
        return;
    const Result<FileStamp> written = writeTextFile(chosen->path, slot.document->text(), chosen->encoding);
    if (!written)
        return showStandardError(this, written.error());
    slot.bindToFile(chosen->path);
    slot.markSynced(DocumentSlot::Sync::Written, *written, nolva::indexOf(chosen->encoding));
    DocumentSlot &other = &slot == &m_slotA ? m_slotB : m_slotA;
    if (other.sameFileAs(slot))
        other.fileWrittenBy(slot);
}

void TnolvaF::DispRowCol()
{
    if (const DocumentSlot *slot = activeSlot())
        showCaretPlace(*slot);
}

void TnolvaF::showCaretPlace(const DocumentSlot &slot)
{
    const int start = slot.editor->selStart();
    const int line = slot.editor->lineFromChar(start);
    const int column = start - slot.editor->lineIndex(line);
    showInLabel(slot.lineLabel, QString::number(line + 1));
    showInLabel(slot.columnLabel, QString::number(column));
}

void TnolvaF::amemClick()
{
    DispRowCol();
}

void TnolvaF::bmemClick()
{
    DispRowCol();
}

void TnolvaF::bmemKeyUp(int)
{
    DispRowCol();
}

void TnolvaF::amemKeyPress(QChar key)
{
    if (key != u'\r')
        return;
    // Before the line break goes in: the line the caret is on now. A held
    // Enter takes it anew at every repeat.
    m_enterTypedInA = true;
    IGL = m_slotA.editor->lineFromChar(-1);
    SPC = QString(static_cast<qsizetype>(nolva::leadingBlankCount(m_slotA.editor->line(IGL).toStdU16String())), u' ');
}

void TnolvaF::amemKeyUp(int key)
{
    DispRowCol();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    // Only the release of an Enter typed here: one that went down in a
    // dialog now closed would put old blanks into the text.
    const bool typedHere = std::exchange(m_enterTypedInA, false);
    if (typedHere && !SPC.isEmpty() && m_slotA.columnLabel->text() == QLatin1String("0"))
        m_slotA.editor->insertAsTyped(SPC);
}

void TnolvaF::acGotoExecute()
{
    TgotoF dialog(this);
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return;
    IGL = slot->editor->lineFromChar(-1);
    IML = slot->editor->displayLineCount();
    // The box starts at the current line, so that Enter at once stays there.
    dialog.SetGotoLine(IGL + 1);
    dialog.setLineCount(IML);
    dialog.showLines(IGL + 1, IML);
    if (dialog.exec() != QDialog::Accepted)
        return;
    slot->editor->setSelLength(0);
    slot->editor->setSelStart(slot->editor->lineIndex(dialog.GotoLine() - 1));
    slot->editor->scrollCaret();
}

void TnolvaF::acFindExecute()
{
    m_FindDlg->execute();
}

void TnolvaF::acFindNextExecute()
{
    if (m_FindDlg->findText().isEmpty())
        return acFindExecute();
    FindDlgFind();
}

void TnolvaF::acReplaceExecute()
{
    m_ReplaceDlg->execute();
}

void TnolvaF::FindDlgFind()
{
    searchAndSelect(*m_FindDlg);
}

void TnolvaF::ReplaceDlgFind()
{
    searchAndSelect(*m_ReplaceDlg);
}

void TnolvaF::searchAndSelect(const FindReplaceDialog &settings)
{
    DocumentSlot *slot = activeSlot();
    const SlotSearchResult result =
        searchSlot(slot ? slot->editor : nullptr, settings.findText(), settings.matchCase(), settings.down());
    switch (result.kind) {
    case SlotSearchResult::Kind::BadFindText:
        return showStandardError(this, result.message);
    case SlotSearchResult::Kind::NotFound: {
        // The box belongs to the window the search came from (the dialog,
        // or this one for F3), and that window has the focus again after it.
        QWidget *searchedFrom = QApplication::activeWindow() ? QApplication::activeWindow() : this;
        QPointer<QWidget> guard(searchedFrom);
        QMessageBox box(QMessageBox::Information, QStringLiteral("情報"), notFoundMessage(settings.findText()),
                        QMessageBox::Ok, searchedFrom);
        box.setObjectName(QStringLiteral("notFound"));
        box.exec();
        if (guard && guard->isVisible())
            guard->activateWindow();
        return;
    }
    case SlotSearchResult::Kind::Found:
        activateWindow(); // the focus goes back to the control that had it
        slot->editor->setSelStart(result.position);
        slot->editor->setSelLength(result.length);
        return;
    }
}

void TnolvaF::ReplaceDlgReplace(FindReplaceDialog::Scope scope)
{
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return;
    const FindReplaceDialog &settings = *m_ReplaceDlg;
    if (scope == FindReplaceDialog::Scope::Selection) {
        // A selection that is no occurrence stays as it is; the user
        // finds one first.
        replaceSelection(*slot->editor, settings.findText(), settings.replaceText(), settings.matchCase());
        return;
    }
    if (const Result<> replaced =
            replaceAllInSlot(*slot->editor, settings.findText(), settings.replaceText(), settings.matchCase());
        !replaced)
        showStandardError(this, replaced.error());
}
