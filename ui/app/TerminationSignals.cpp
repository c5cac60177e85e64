/*
 * Carries process signals into the Qt event loop through a socket pair. The handler writes one
 * byte at one end, the notifier wakes at the other, and readPipe emits received for each byte. The
 * pair is global to the file because a plain signal handler gets no object to work on.
 */
#include "ui/app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // The handler may interrupt code that has yet to read errno after a failed call, and write()
    // can change it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: a full pipe already holds a request to end.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals *TerminationSignals::install()
{
    static TerminationSignals *instance = nullptr;
    if (!instance)
        instance = new TerminationSignals;
    return instance;
}

TerminationSignals::TerminationSignals() : QObject(QCoreApplication::instance())
{
    // The handlers go in last, when the pair and its reader exist. If the pair cannot be made, the
    // signals keep the handling they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signalNumber, &action, nullptr);
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // Empties the socket in one go; being non-blocking, it ends the loop with -1 when no byte is
    // left.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit received(byte);
}
