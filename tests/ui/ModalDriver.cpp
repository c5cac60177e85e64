/*
 * Answers modal dialogs while the test that opened them is blocked in their event loop. A timer
 * looks for the active modal window and hands each new one to the next step in the list, in order.
 * The functions at the end build such steps for file dialogs and message boxes. They close the
 * dialog through queued calls, so a step returns before the dialog goes away. A dialog with no
 * step left is rejected and recorded, which makes finished() false.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

struct ModalDriver::State {
    QList<Step> steps;
    // A QPointer turns null when its window is destroyed, so a later window at the same address is
    // not taken for one already handled.
    QList<QPointer<QWidget>> handled;
    // The message, or the class name if it is no message box, of each dialog that came when no
    // step was left.
    QStringList unexpected;
    QTimer timer;
    QPointer<QWidget> waitingOn; // a window handled before, active again
    QElapsedTimer waitingSince;
};

ModalDriver::ModalDriver(QList<Step> steps) : m_state(new State)
{
    m_state->steps = std::move(steps);
    m_state->timer.setInterval(5);
    // Captures the state rather than the driver; deleting the state destroys the timer, and with
    // it this connection.
    QObject::connect(&m_state->timer, &QTimer::timeout, [state = m_state] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Still the window the last step handled.
        if (!state->handled.isEmpty() && state->handled.constLast() == modal)
            return;
        // A window handled before, active again once a box over it closed:
        // a new turn only if it stays, since a dialog that is closing after
        // the box shows up for a moment too.
        if (state->handled.contains(QPointer<QWidget>(modal))) {
            // The first sight of a returning window only starts the clock. Later ticks leave it
            // alone until 300 ms have passed, and then it takes the next step like a new window.
            if (state->waitingOn != modal) {
                state->waitingOn = modal;
                state->waitingSince.start();
                return;
            }
            if (state->waitingSince.elapsed() < 300)
                return;
        }
        state->waitingOn = nullptr;
        // Recorded before the step runs, so the next tick finds this window last in the list and
        // does not spend another step on it.
        state->handled.append(modal);
        if (state->steps.isEmpty()) {
            // Close it, so that a test fails instead of waiting for ever.
            auto *box = qobject_cast<QMessageBox *>(modal);
            state->unexpected.append(box ? box->text() : modal->metaObject()->className());
            qWarning("ModalDriver: unexpected dialog: %s", qPrintable(state->unexpected.constLast()));
            // Called by name because the window is known here only as a QWidget, which has no
            // reject() of its own.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        const Step step = state->steps.takeFirst();
        step(modal);
    });
    m_state->timer.start();
}

ModalDriver::~ModalDriver()
{
    if (!m_state->steps.isEmpty())
        qWarning("ModalDriver: %d dialog step(s) never ran", static_cast<int>(m_state->steps.size()));
    delete m_state;
}

bool ModalDriver::finished() const
{
    return m_state->steps.isEmpty() && m_state->unexpected.isEmpty();
}

namespace {

void setEncoding(QWidget *dialog, int encodingIndex)
{
    // A negative index leaves the dialog's encoding as it is.
    if (encodingIndex < 0)
        return;
    auto *list = dialog->findChild<QComboBox *>(QStringLiteral("encodingList"));
    QVERIFY(list);
    list->setCurrentIndex(encodingIndex);
}

} // namespace

ModalDriver::Step chooseFile(const QString &path, int encodingIndex)
{
    return [path, encodingIndex](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        setEncoding(dialog, encodingIndex);
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        // As when the user types: the typed name, not a name still
        // selected in the file list, is the one chosen.
        for (auto *view : dialog->findChildren<QAbstractItemView *>())
            view->clearSelection();
        nameEdit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

ModalDriver::Step cancelFileDialog(int encodingIndex)
{
    return [encodingIndex](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        setEncoding(dialog, encodingIndex);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
}

ModalDriver::Step expectFileDialog(const std::function<void(QWidget *)> &check, bool accept)
{
    return [check, accept](QWidget *w) {
        // The check runs first, while the dialog is still open and its widgets can be read.
        check(w);
        auto *dialog = qobject_cast<QDialog *>(w);
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject", Qt::QueuedConnection);
    };
}

// The text is written when the box appears, not when the step is made, so `text` must outlive the
// step; null means the caller does not want it.
ModalDriver::Step answerMessage(QString *text, int button)
{
    return [text, button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        if (text)
            *text = box->text();
        QAbstractButton *b = box->button(static_cast<QMessageBox::StandardButton>(button));
        if (!b) {
            // The box is rejected before the failure is reported, because QFAIL returns at once
            // and an open box would keep the test blocked.
            QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
            QFAIL(qPrintable(QStringLiteral("the box has no such button: ") + box->text()));
        }
        QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
    };
}
