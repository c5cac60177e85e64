#include "ui/mainwindow/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// X11 keeps window coordinates in 16 bits; a bound beyond them is a damaged
// session line, not a place.
constexpr qint64 farthestCoordinate = 32767;

int clampedCoordinate(qint64 value)
{
    return static_cast<int>(std::clamp(value, -farthestCoordinate, farthestCoordinate));
}

// No window larger than all screens together: a huge one would cost
// gigabytes at its first paint.
QSize largestSize()
{
    QRect all;
    for (const QScreen *screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all.isEmpty() ? QSize(farthestCoordinate, farthestCoordinate) : all.size();
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

void WindowPlacement::setTop(int top)
{
    m_window->move(m_window->x(), clampedCoordinate(top));
}

void WindowPlacement::setLeft(int left)
{
    m_window->move(clampedCoordinate(left), m_window->y());
}

void WindowPlacement::setHeight(int outerHeight)
{
    m_height = outerHeight;
    applySize();
}

void WindowPlacement::setWidth(int outerWidth)
{
    m_width = outerWidth;
    applySize();
}

void WindowPlacement::applySize()
{
    const QMargins frame = frameMargins(m_window);
    // In 64 bits: a recorded bound may be any 32-bit number.
    const qint64 width = m_width ? qint64(*m_width) - frame.left() - frame.right() : m_window->width();
    const qint64 height = m_height ? qint64(*m_height) - frame.top() - frame.bottom() : m_window->height();
    // Enlarged here to the least the window takes, not later by its layout:
    // that late resize lets the window manager place the window anew.
    const QSize least = m_window->minimumSize().expandedTo(m_window->minimumSizeHint()).expandedTo({1, 1});
    const QSize largest = largestSize().expandedTo(least);
    m_window->resize(static_cast<int>(std::clamp<qint64>(width, least.width(), largest.width())),
                     static_cast<int>(std::clamp<qint64>(height, least.height(), largest.height())));
    m_waitingForFrame = !m_window->isVisible() || frame.isNull();
}

void WindowPlacement::keepOnScreen()
{
    const QRect outer = m_window->frameGeometry();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(outer))
            return;
    }
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        m_window->move(primary->availableGeometry().topLeft());
}

nolva::WindowBounds WindowPlacement::outerBounds() const
{
    QRect outer = m_window->frameGeometry();
    if (m_window->isMinimized())
        outer = m_window->normalGeometry().marginsAdded(frameMargins(m_window));
    return {outer.top(), outer.left(), outer.height(), outer.width()};
}

void WindowPlacement::frameMayBeKnown()
{
    if (!m_waitingForFrame || !m_window->isVisible())
        return;
    if (frameMargins(m_window).isNull())
        return;
    m_waitingForFrame = false;
    applySize();
}
