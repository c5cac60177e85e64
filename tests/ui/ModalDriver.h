#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Drives the modal dialogs a handler opens with exec(): each step runs on
// the next modal window that appears, in order. Create it before calling
// the handler; it checks, when destroyed, that every step ran.
class ModalDriver
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalDriver(QList<Step> steps);
    ~ModalDriver();

    bool finished() const;

private:
    struct State;
    State *m_state;
};

// Steps for the common dialogs.
ModalDriver::Step chooseFile(const QString &path, int encodingIndex = -1);
ModalDriver::Step cancelFileDialog(int encodingIndex = -1);
ModalDriver::Step expectFileDialog(const std::function<void(QWidget *)> &check, bool accept);
ModalDriver::Step answerMessage(QString *text, int button); // QMessageBox::StandardButton
