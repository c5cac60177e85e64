#include "mainwindow/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

} // namespace

void WindowPlacement::setTop(int top)
{
    m_window->move(m_window->x(), top);
}

void WindowPlacement::setLeft(int left)
{
    m_window->move(left, m_window->y());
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
    const int width = m_width ? *m_width - frame.left() - frame.right() : m_window->width();
    const int height = m_height ? *m_height - frame.top() - frame.bottom() : m_window->height();
    m_window->resize(std::max(width, 1), std::max(height, 1));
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
