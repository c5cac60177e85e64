#pragma once

#include <QString>

#include <optional>

// The program's folder for what must outlive a crash (backups of files
// rewritten in place, the encodings of files being written at close):
// $XDG_STATE_HOME/nolva, or ~/.local/state/nolva. Made with mode 0700 when
// missing; nothing when it cannot be made.
std::optional<QString> stateFolder();
