#pragma once

#include <functional>
#include <optional>

class QDialog;

// A request to end the program (a signal, logout) may come while a nested
// event loop runs: a question, a dialog, a menu, a drag. The ending must
// not run inside it and must not answer it. The modal windows close
// unanswered, whoever opened them takes the answer that loses nothing, and
// the ending runs once the main loop has the program back.
namespace openquestions {

// The questions only the user may answer (take back the text left behind,
// write over another program's change, which page writes a shared file):
// the dialog's exec(), or nothing when the program is ending, the question
// closed unanswered or not shown at all.
std::optional<int> ask(QDialog &question);

// Whether a nested event loop or a modal window is open now.
bool nested();
// Whether an ending was asked for while one was.
bool ending();

// Closes the modal windows and menus unanswered, and runs `end` from the
// main loop once every nested loop has returned.
void endOutsideNestedLoops(std::function<void()> end);

} // namespace openquestions
