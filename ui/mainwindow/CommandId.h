#pragma once

#include <cstddef>

// The window's commands, in list order: the order in which a shortcut
// looks for its command, and each one's place in the command set.
enum class CommandId {
    acNew,
    acOpen,
    acSave,
    asSaveAs,
    acPageSetup,
    acPrint,
    acExit,
    acUndo,
    acCut,
    acCopy,
    acPaste,
    acDelete,
    acFind,
    acTimeDate,
    acFindNext,
    acReplace,
    acGoto,
    acSelectAll,
    acWordwrap,
    acFont,
    acStatusBar,
};

constexpr std::size_t indexOf(CommandId id)
{
    return static_cast<std::size_t>(id);
}
