#pragma once

#include <QApplication>

// The application object of the program and of its window tests. A failure
// thrown by a handler (a codec's error, memory running out on a huge file)
// is shown in the standard error box and the program goes on with both
// documents; a close that failed keeps the window open.
class NolvaApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};

// Inside a catch block: the text the user sees for the failure being
// handled (memory that ran out, or the exception's own message).
QString messageOfCurrentFailure();
