#pragma once

#include "ui/app/Result.h"

#include <QString>

class SessionWindow;

// Whether the close may ask the user. A close the system asks for (logout,
// shutdown) must not wait for an answer: each question takes its default,
// which never overwrites another program's change.
enum class CloseQuestions { Ask, TakeDefaults };

// At close: writes every slot that has a file back to it, in the save
// dialog's encoding, then records the window and the documents in the
// session file. Fails with the message of the first failure; the session
// file is then left as it was.
Result<> writeBackSession(const QString &sessionPath, SessionWindow &window,
                          CloseQuestions questions = CloseQuestions::Ask);
