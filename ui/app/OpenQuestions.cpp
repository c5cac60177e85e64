/*
 * Runs modal questions and, once an end is asked for, closes them and waits for nested event loops
 * to unwind before calling the end function. The flag is never cleared, so later questions return
 * no answer.
 */
#include "ui/app/OpenQuestions.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace openquestions {

namespace {

constexpr int checkEveryMs = 10;

bool endingAsked = false;

void closeModalWindows()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}

} // namespace

std::optional<int> ask(QDialog &question)
{
    if (endingAsked)
        return std::nullopt;
    const int answer = question.exec();
    // Closing the dialog from here makes exec() return a rejection the user never chose, so it is
    // dropped.
    if (endingAsked)
        return std::nullopt;
    return answer;
}

bool nested()
{
    // Level 1 is the main event loop itself; anything above it is nested.
    return QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget();
}

bool ending()
{
    return endingAsked;
}

void endOutsideNestedLoops(std::function<void()> end)
{
    endingAsked = true;
    closeModalWindows();
    // Each nested loop ends as the one inside it returns; a window opened
    // on the way out is closed too.
    auto *waiter = new QTimer(QCoreApplication::instance());
    QObject::connect(waiter, &QTimer::timeout, waiter, [waiter, end = std::move(end)] {
        if (nested())
            return closeModalWindows();
        waiter->stop();
        waiter->deleteLater();
        end();
    });
    waiter->start(checkEveryMs);
}

} // namespace openquestions
