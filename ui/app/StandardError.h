#pragma once

#include <QString>

class QWidget;

// The one way an error reaches the user: a modal box with the error icon,
// one OK button and the application title as caption.
void showStandardError(QWidget *parent, const QString &message);

// The text that box shows: the message, with "." added when its last
// character's code is above that of ".".
QString standardErrorText(const QString &message);
