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
// Joined to a key's code with |, so its bit must stay clear of the codes in the table.
constexpr Code ctrl = ShortcutCode::ctrl;

// One command's fixed data. The name and category must stay Latin-1 and the caption UTF-16, as
// buildCommands converts them that way; a row without a shortcut has 0.
struct CommandRow {
    CommandId id;
    const char *name;
    const char *category;
    const char16_t *caption;
    Code shortcut;
};

// In list order: the order in which a shortcut looks for its command.
constexpr CommandRow commandTable[] = {
    {CommandId::acNew, "acNew", "File", u"新規(&N)", ctrl | 'N'},
    {CommandId::acOpen, "acOpen", "File", u"開く(&O)...", ctrl | 'O'},
    {CommandId::acSave, "acSave", "File", u"保存(&S)", ctrl | 'S'},
    {CommandId::asSaveAs, "asSaveAs", "File", u"名前をつけて保存(&A)...", 0},
    {CommandId::acPageSetup, "acPageSetup", "File", u"ページ設定(&U)...", 0},
    {CommandId::acPrint, "acPrint", "File", u"印刷(&P)...", ctrl | 'P'},
    {CommandId::acExit, "acExit", "File", u"エディタの終了(&X)", 0},
    {CommandId::acUndo, "acUndo", "Edit", u"元に戻す(&U)", 0},
    {CommandId::acCut, "acCut", "Edit", u"切り取り(&T)", ctrl | 'X'},
    {CommandId::acCopy, "acCopy", "Edit", u"コピー(&C)", ctrl | 'C'},
    {CommandId::acPaste, "acPaste", "Edit", u"貼り付け(&P)", ctrl | 'V'},
    {CommandId::acDelete, "acDelete", "Edit", u"削除(&L)", ShortcutCode::deleteKey},
    {CommandId::acFind, "acFind", "Edit", u"検索(&F)", ctrl | 'F'},
    {CommandId::acTimeDate, "acTimeDate", "Edit", u"日付と時刻(&D)", 0x74},   // F5
    {CommandId::acFindNext, "acFindNext", "Edit", u"次の検索(N)", 0x72},       // F3
    {CommandId::acReplace, "acReplace", "Edit", u"置換(&R)", ctrl | 'H'},
    {CommandId::acGoto, "acGoto", "Edit", u"行に移動(&G)", ctrl | 'G'},
    {CommandId::acSelectAll, "acSelectAll", "Edit", u"すべて選択(&A)", ctrl | 'A'},
    {CommandId::acWordwrap, "acWordwrap", "Format", u"右側で折り返す(&W)", 0},
    {CommandId::acFont, "acFont", "Format", u"フォント(&F)", 0},
    {CommandId::acStatusBar, "acStatusBar", "View", u"ステータス(&S)", 0},
};

// Each command lands at the place its id names.
constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < std::size(commandTable); ++i) {
        // For example acSave has the value 2 and stands in row 2; swapped with acOpen, row 1 would
        // hold an id of value 2 and the check would fail.
        if (indexOf(commandTable[i].id) != i)
            return false;
    }
    return true;
}
// Makes a misplaced row a build error instead of a menu item that runs its neighbour's command.
// The loop goes over the rows present, so an id added at the end of CommandId needs its row added
// here too.
static_assert(rowsInIdOrder());

// What the locale puts between date fields and between time fields, read once.
struct StampSeparators {
    std::u16string date, time;
};

const StampSeparators &stampSeparators()
{
    // Filled at the first time stamp and kept until the program ends, so the reference returned
    // stays valid and a locale changed meanwhile is not picked up.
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

// Fills the command set, then hangs handlers, state rules and menus on it. The order matters:
// action() finds a command by its position, so the whole table has to be added before the first
// action(id) below.
void TnolvaF::buildCommands()
{
    m_ActLst = new CommandSet(menuBar());
    // The row's place becomes the command's index, which is what action() looks up.
    for (const CommandRow &row : commandTable)
        m_ActLst->add(QString::fromLatin1(row.name), QString::fromLatin1(row.category),
                      QString::fromUtf16(row.caption), row.shortcut);

    using enum CommandId;
    const std::pair<CommandId, void (TnolvaF::*)()> executeHandlers[] = {
        {acOpen, &TnolvaF::acOpenExecute},         {acSave, &TnolvaF::acSaveExecute},
        {acExit, &TnolvaF::acExitExecute},         {acUndo, &TnolvaF::acUndoExecute},
        {acCut, &TnolvaF::acCutExecute},           {acPaste, &TnolvaF::acPasteExecute},
        {acDelete, &TnolvaF::acDeleteExecute},     {acFind, &TnolvaF::acFindExecute},
        {acTimeDate, &TnolvaF::acTimeDateExecute}, {acFindNext, &TnolvaF::acFindNextExecute},
        {acReplace, &TnolvaF::acReplaceExecute},   {acGoto, &TnolvaF::acGotoExecute},
        {acSelectAll, &TnolvaF::acSelectAllExecute}, {acWordwrap, &TnolvaF::acWordwrapExecute},
        {acFont, &TnolvaF::acFontExecute},
    };
    // The lambda holds its own copy of the member pointer, since the array is gone when this
    // function returns while the command keeps the handler.
    for (const auto &[id, handler] : executeHandlers)
        action(id).onExecute = [this, handler = handler] { (this->*handler)(); };
    action(acUndo).onUpdate = [this] { acUndoUpdate(); };
    m_ActLst->listUpdate = [this](Command &command) { ActLstUpdate(command); };
    // On page C the editing keys belong to the focused control (the address box).
    m_ActLst->keyPassesThrough = [this](const Command &command) {
        // With a slot active no key is let through: the commands themselves act on its editor.
        if (activeSlot())
            return false;
        for (const CommandId id : {acCut, acPaste, acDelete, acSelectAll, acTimeDate}) {
            // Compared by address, as action() returns the set's own object for an id and never a
            // copy.
            if (&command == &action(id))
                return true;
        }
        return false;
    };

    using Item = CommandSet::Item;
    // An item tied to a command leaves its caption empty; a separator is the reverse, with no
    // command and "-" for a caption.
    auto item = [this](const char *name, CommandId id) { return Item{QString::fromLatin1(name), &action(id), {}}; };
    auto separator = [](const char *name) { return Item{QString::fromLatin1(name), nullptr, QStringLiteral("-")}; };
    m_ActLst->addMenu(QStringLiteral("F1"), QStringLiteral("ファイル(&F)"),
                      {item("N1", acNew), item("O1", acOpen), item("S1", acSave), item("A1", asSaveAs),
                       separator("N2"), item("U1", acPageSetup), item("P1", acPrint), separator("N3"),
                       item("X1", acExit)});
    // The last argument makes this the one menu with a callback: E1Click readies the Delete
    // shortcut and the search dialogs.
    m_ActLst->addMenu(QStringLiteral("E1"), QStringLiteral("編集(&E)"),
                      {item("U2", acUndo), separator("N5"), item("T1", acCut), item("C1", acCopy),
                       item("P2", acPaste), item("L1", acDelete), separator("N6"), item("F2", acFind),
                       item("N4", acFindNext), item("R1", acReplace), item("G1", acGoto), separator("N7"),
                       item("A2", acSelectAll), item("D1", acTimeDate)},
                      [this] { E1Click(); });
    m_ActLst->addMenu(QStringLiteral("O2"), QStringLiteral("書式(&O)"), {item("W1", acWordwrap), item("F3", acFont)});
    m_ActLst->addMenu(QStringLiteral("V1"), QStringLiteral("表示(&V)"),
                      {Item{QStringLiteral("S2"), nullptr, QStringLiteral("ステータスバー(&S)")}});

    // Made last, when the set it is given already has its commands, hooks and menus.
    new ShortcutDispatcher(this, *m_ActLst);
}

// Valid only after buildCommands has filled the set. The id's number is the index, so acSave gives
// at(2); the static_assert on the table keeps the two in step.
Command &TnolvaF::action(CommandId id) const
{
    return m_ActLst->at(indexOf(id));
}

// Ignores which command asked: each call refreshes the whole group of states that hang on the
// clipboard and the active editor.
void TnolvaF::ActLstUpdate(Command &)
{
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    // Settled before the slot is looked at, because pasting depends on the clipboard alone and is
    // wanted on page C too. The clipboard may have no data object at all, hence the null test.
    action(CommandId::acPaste).setEnabled(clipboard && clipboard->hasText());
    const DocumentSlot *slot = activeSlot();
    if (!slot)
        return; // page C: the rest keeps what the last refresh gave it
    const bool selected = slot->editor->selLength() != 0;
    action(CommandId::acUndo).setEnabled(slot->editor->canUndo());
    action(CommandId::acCut).setEnabled(selected);
    action(CommandId::acDelete).setEnabled(selected);
    // Undoes what E1Click sets, so the command holds the Delete key only from that call until the
    // next refresh with a slot active. On page C the early return above leaves the shortcut as it
    // was.
    action(CommandId::acDelete).setShortcut(0);
    action(CommandId::acWordwrap).setChecked(slot->editor->wordWrap());
    // Follows the opposite of the wrap setting, so acWordwrapExecute need not touch this command:
    // the next refresh brings it and the check mark up to date.
    action(CommandId::acGoto).setEnabled(!slot->editor->wordWrap());
}

// The rule ActLstUpdate has for Undo, applied by itself; without a slot the command keeps its last
// state.
void TnolvaF::acUndoUpdate()
{
    if (const DocumentSlot *slot = activeSlot())
        action(CommandId::acUndo).setEnabled(slot->editor->canUndo());
}

void TnolvaF::E1Click()
{
    // Set before the slot test, so it happens on page C as well; ActLstUpdate takes it away again.
    action(CommandId::acDelete).setShortcut(ShortcutCode::deleteKey);
    if (const DocumentSlot *slot = activeSlot()) {
        // Read once and given to both dialogs, so Find and Replace start from the same text
        // whichever is opened next.
        const QString selection = slot->editor->selText();
        m_FindDlg->setFindText(selection);
        m_ReplaceDlg->setFindText(selection);
    }
}

// Clicks the window's button instead of doing the work here, so menu, shortcut and button share
// one path. A disabled button ignores click(), which blocks the command as well. Save and Exit
// below work the same way.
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

// Runs one parameterless editor step on the active slot and does nothing on page C, so the
// handlers that pass through here need no test of their own.
void TnolvaF::inActiveEditor(void (SlotEditor::*step)())
{
    if (DocumentSlot *slot = activeSlot())
        (slot->editor->*step)();
}

void TnolvaF::acUndoExecute()
{
    inActiveEditor(&SlotEditor::undo);
}

void TnolvaF::acCutExecute()
{
    inActiveEditor(&SlotEditor::cutToClipboard);
}

void TnolvaF::acPasteExecute()
{
    inActiveEditor(&SlotEditor::pasteFromClipboard);
}

void TnolvaF::acDeleteExecute()
{
    inActiveEditor(&SlotEditor::deleteSelection);
}

void TnolvaF::acSelectAllExecute()
{
    inActiveEditor(&SlotEditor::selectAll);
}

void TnolvaF::acTimeDateExecute()
{
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return;
    // The clock is read once for all five fields. With separate readings around midnight, the old
    // day could be joined to 00:00 and the stamp would be a day off.
    const QDateTime now = QDateTime::currentDateTime();
    const nolva::LocalTime time{now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                                now.time().minute()};
    const StampSeparators &separators = stampSeparators();
    slot->editor->insertAsTyped(QString::fromStdU16String(nolva::formatTimeStamp(time, separators.date, separators.time)));
}

void TnolvaF::acWordwrapExecute()
{
    // Flips the active editor's own setting, so the two slots can differ.
    if (DocumentSlot *slot = activeSlot())
        slot->editor->setWordWrap(!slot->editor->wordWrap());
}

void TnolvaF::acFontExecute()
{
    DocumentSlot *slot = activeSlot();
    if (!slot)
        return;
    // The dialog starts from the editor's present font and colour. An empty result changes
    // nothing; otherwise both are applied, to the active slot alone.
    if (const std::optional<FontChoice> choice = chooseFont(this, {slot->editor->font(), slot->editor->textColor()})) {
        slot->editor->setFont(choice->font);
        slot->editor->setTextColor(choice->color);
    }
}
