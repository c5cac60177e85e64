#pragma once

#include <QString>

class QWidget;

// The one way an error reaches the user: a modal box with the error icon,
// one OK button and the application title as caption.
void showStandardError(QWidget *parent, const QString &message);

// The text that box shows: the message, with "." added when its last
// character's code is above that of ".".
QString standardErrorText(const QString &message);

// A failure the user must learn of but that must not stop their typing
// (the journal cannot be written): the same box, shown beside the window
// without taking the focus or any key, one at a time.
void showPassingError(QWidget *parent, const QString &message);
