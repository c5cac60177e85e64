#pragma once

#include <functional>
#include <optional>

class QDialog;

// The questions only the user may answer: whether to take back text left
// behind, whether to write over a file another program changed, which page
// writes a file both hold. When the system asks the program to end (a
// signal, logout) while one is open, the ending must not answer it: the
// question closes unanswered, whoever asked it takes the answer that loses
// nothing, and the ending comes once no question is open.
namespace openquestions {

// The dialog's answer (its exec()), or nothing when the program is ending:
// the question was closed unanswered, or not shown at all.
std::optional<int> ask(QDialog &question);

bool anyOpen();
// Whether an ending was asked for while a question was open.
bool ending();

// Closes the open questions unanswered and runs `end` once the last of them
// has returned to its asker, in the event loop.
void endWhenClosed(std::function<void()> end);

} // namespace openquestions
