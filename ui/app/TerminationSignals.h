#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (logout, shutdown, Ctrl+C in a terminal)
// arrive as a signal of this object in the event loop, where the program
// can end as its close does. The handler only writes the signal's number
// into a pipe: nothing else is safe inside a signal handler.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // Once per process; later calls give the same object.
    static TerminationSignals *install();

signals:
    void received(int signalNumber);

private:
    TerminationSignals();
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
