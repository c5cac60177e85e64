#include "ui/app/OpenQuestions.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace openquestions {

namespace {

std::vector<QPointer<QDialog>> openQuestions;
bool endingAsked = false;
std::function<void()> pendingEnd;

} // namespace

std::optional<int> ask(QDialog &question)
{
    if (endingAsked)
        return std::nullopt;
    openQuestions.emplace_back(&question);
    const int answer = question.exec();
    openQuestions.pop_back();
    if (!endingAsked)
        return answer;
    // The last question closed: the ending goes on once its asker is done.
    if (openQuestions.empty() && pendingEnd)
        QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(pendingEnd, {}));
    return std::nullopt;
}

bool anyOpen()
{
    return !openQuestions.empty();
}

bool ending()
{
    return endingAsked;
}

void endWhenClosed(std::function<void()> end)
{
    endingAsked = true;
    pendingEnd = std::move(end);
    // Each nested question's loop ends as the one inside it returns.
    for (const QPointer<QDialog> &question : openQuestions) {
        if (question)
            question->reject();
    }
}

} // namespace openquestions
