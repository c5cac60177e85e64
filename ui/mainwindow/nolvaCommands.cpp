// The window's commands: the command table, the menus, the state rules and
// the simple editing commands.

#include "ui/mainwindow/nolvaU.h"

#include "core/commands/TimeStamp.h"
#include "ui/commands/CommandSet.h"
#include "ui/commands/ShortcutCode.h"
#include "ui/commands/ShortcutDispatcher.h"
#include "ui/dialogs/FindReplaceDialog.h"
#include "ui/dialogs/FontDialog.h"
#include "ui/editor/SlotEditor.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>

namespace {

using Code = int;
constexpr Code ctrl = ShortcutCode::ctrl;

struct CommandRow {
    const char *name;
    const char *category;
    const char16_t *caption;
    Code shortcut;
};

// In list order: the order in which a shortcut looks for its command.
const CommandRow commandTable[] = {
    {"acNew", "File", u"新規(&N)", ctrl | 'N'},
    {"acOpen", "File", u"開く(&O)...", ctrl | 'O'},
    {"acSave", "File", u"保存(&S)", ctrl | 'S'},
    {"asSaveAs", "File", u"名前をつけて保存(&A)...", 0},
    {"acPageSetup", "File", u"ページ設定(&U)...", 0},
    {"acPrint", "File", u"印刷(&P)...", ctrl | 'P'},
    {"acExit", "File", u"エディタの終了(&X)", 0},
    {"acUndo", "Edit", u"元に戻す(&U)", 0},
    {"acCut", "Edit", u"切り取り(&T)", ctrl | 'X'},
    {"acCopy", "Edit", u"コピー(&C)", ctrl | 'C'},
    {"acPaste", "Edit", u"貼り付け(&P)", ctrl | 'V'},
    {"acDelete", "Edit", u"削除(&L)", ShortcutCode::deleteKey},
    {"acFind", "Edit", u"検索(&F)", ctrl | 'F'},
    {"acTimeDate", "Edit", u"日付と時刻(&D)", 0x74},   // F5
    {"acFindNext", "Edit", u"次の検索(N)", 0x72},       // F3
    {"acReplace", "Edit", u"置換(&R)", ctrl | 'H'},
    {"acGoto", "Edit", u"行に移動(&G)", ctrl | 'G'},
    {"acSelectAll", "Edit", u"すべて選択(&A)", ctrl | 'A'},
    {"acWordwrap", "Format", u"右側で折り返す(&W)", 0},
    {"acFont", "Format", u"フォント(&F)", 0},
    {"acStatusBar", "View", u"ステータス(&S)", 0},
};

// What the locale puts between date fields and between time fields, read once.
struct StampSeparators {
    std::u16string date, time;
};

const StampSeparators &stampSeparators()
{
    static const StampSeparators separators = [] {
        const QLocale locale = QLocale::system();
        // The C locale is no user's setting: the stamp keeps "/" and ":".
        if (locale.language() == QLocale::C)
            return StampSeparators{u"/", u":"};
        return StampSeparators{
            nolva::separatorOf(locale.dateFormat(QLocale::ShortFormat).toStdU16String(), u"/"),
            nolva::separatorOf(locale.timeFormat(QLocale::ShortFormat).toStdU16String(), u":")};
    }();
    return separators;
}

} // namespace

void TnolvaF::buildCommands()
{
    m_ActLst = new CommandSet(menuBar());
    for (const CommandRow &row : commandTable)
        m_ActLst->add(QString::fromLatin1(row.name), QString::fromLatin1(row.category),
                      QString::fromUtf16(row.caption), row.shortcut);

    const std::pair<const char *, void (TnolvaF::*)()> executeHandlers[] = {
        {"acOpen", &TnolvaF::acOpenExecute},       {"acSave", &TnolvaF::acSaveExecute},
        {"acExit", &TnolvaF::acExitExecute},       {"acUndo", &TnolvaF::acUndoExecute},
        {"acCut", &TnolvaF::acCutExecute},         {"acPaste", &TnolvaF::acPasteExecute},
        {"acDelete", &TnolvaF::acDeleteExecute},   {"acFind", &TnolvaF::acFindExecute},
        {"acTimeDate", &TnolvaF::acTimeDateExecute}, {"acFindNext", &TnolvaF::acFindNextExecute},
        {"acReplace", &TnolvaF::acReplaceExecute}, {"acGoto", &TnolvaF::acGotoExecute},
        {"acSelectAll", &TnolvaF::acSelectAllExecute}, {"acWordwrap", &TnolvaF::acWordwrapExecute},
        {"acFont", &TnolvaF::acFontExecute},
    };
    for (const auto &[name, handler] : executeHandlers)
        m_ActLst->command(QString::fromLatin1(name)).onExecute = [this, handler = handler] { (this->*handler)(); };
    m_ActLst->command(QStringLiteral("acUndo")).onUpdate = [this] { acUndoUpdate(); };
    m_ActLst->listUpdate = [this](Command &action) { ActLstUpdate(action); };
    // On page C the editing keys belong to the focused control (the address box).
    m_ActLst->keyPassesThrough = [this](const Command &c) {
        static const QStringList editingCommands = {"acCut", "acPaste", "acDelete", "acSelectAll", "acTimeDate"};
        return !activeSlot() && editingCommands.contains(c.name());
    };

    using Item = CommandSet::Item;
    m_ActLst->addMenu(QStringLiteral("F1"), QStringLiteral("ファイル(&F)"),
                      {{"N1", "acNew"}, {"O1", "acOpen"}, {"S1", "acSave"}, {"A1", "asSaveAs"}, {"N2", "-"},
                       {"U1", "acPageSetup"}, {"P1", "acPrint"}, {"N3", "-"}, {"X1", "acExit"}});
    m_ActLst->addMenu(QStringLiteral("E1"), QStringLiteral("編集(&E)"),
                      {{"U2", "acUndo"}, {"N5", "-"}, {"T1", "acCut"}, {"C1", "acCopy"}, {"P2", "acPaste"},
                       {"L1", "acDelete"}, {"N6", "-"}, {"F2", "acFind"}, {"N4", "acFindNext"},
                       {"R1", "acReplace"}, {"G1", "acGoto"}, {"N7", "-"}, {"A2", "acSelectAll"},
                       {"D1", "acTimeDate"}},
                      [this] { E1Click(); });
    m_ActLst->addMenu(QStringLiteral("O2"), QStringLiteral("書式(&O)"), {{"W1", "acWordwrap"}, {"F3", "acFont"}});
    m_ActLst->addMenu(QStringLiteral("V1"), QStringLiteral("表示(&V)"), {Item{"S2", "ステータスバー(&S)"}});

    new ShortcutDispatcher(this, *m_ActLst);
}

Command &TnolvaF::action(const char *name) const
{
    return m_ActLst->command(QString::fromLatin1(name));
}

void TnolvaF::ActLstUpdate(Command &)
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    action("acPaste").setEnabled(clipboard && clipboard->hasText());
    const DocumentSlot *slot = activeSlot();
    if (!slot)
        return; // page C: the rest keeps what the last refresh gave it
    const bool selected = slot->editor->selLength() != 0;
    action("acUndo").setEnabled(slot->editor->canUndo());
    action("acCut").setEnabled(selected);
    action("acDelete").setEnabled(selected);
    action("acDelete").setShortcut(0);
    action("acWordwrap").setChecked(slot->editor->wordWrap());
    action("acGoto").setEnabled(!slot->editor->wordWrap());
}

void TnolvaF::acUndoUpdate()
{
    if (const DocumentSlot *slot = activeSlot())
        action("acUndo").setEnabled(slot->editor->canUndo());
}

void TnolvaF::E1Click()
{
    action("acDelete").setShortcut(ShortcutCode::deleteKey);
    if (const DocumentSlot *slot = activeSlot()) {
        const QString selection = slot->editor->selText();
        m_FindDlg->setFindText(selection);
        m_ReplaceDlg->setFindText(selection);
    }
}

void TnolvaF::acOpenExecute()
{
    m_a01rdB->click();
}

void TnolvaF::acSaveExecute()
{
    m_a02svB->click();
}

void TnolvaF::acExitExecute()
{
    m_a03bB->click();
}

void TnolvaF::acUndoExecute()
{
    if (DocumentSlot *slot = activeSlot())
        slot->editor->undo();
}

void TnolvaF::acCutExecute()
{
    if (DocumentSlot *slot = activeSlot())
        slot->editor->cutToClipboard();
}

void TnolvaF::acPasteExecute()
{
    if (DocumentSlot *slot = activeSlot())
        slot->editor->pasteFromClipboard();
}

void TnolvaF::acDeleteExecute()
{
    if (DocumentSlot *slot = activeSlot())
        slot->editor->deleteSelection();
}

void TnolvaF::acSelectAllExecute()
{
    if (DocumentSlot *slot = activeSlot())
        slot->editor->selectAll();
}

void TnolvaF::acTimeDateExecute()
{
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const nolva::LocalTime time{now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                                now.time().minute()};
    const StampSeparators &separators = stampSeparators();
    slot->editor->insertAsTyped(QString::fromStdU16String(nolva::formatTimeStamp(time, separators.date, separators.time)));
}

void TnolvaF::acWordwrapExecute()
{
    if (DocumentSlot *slot = activeSlot())
        slot->editor->setWordWrap(!slot->editor->wordWrap());
}

void TnolvaF::acFontExecute()
{
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return;
    if (const std::optional<FontChoice> choice = chooseFont(this, {slot->editor->font(), slot->editor->textColor()})) {
        slot->editor->setFont(choice->font);
        slot->editor->setTextColor(choice->color);
    }
}
