#pragma once

#include "core/session/SessionFile.h"

#include <optional>

class QWidget;

// The main window's outer bounds (frame and title bar included), as the
// session records and restores them. The frame is known only once the
// window manager has framed the shown window, so an outer size set before
// then is set again as soon as the frame is known.
class WindowPlacement
{
public:
    explicit WindowPlacement(QWidget *window) : m_window(window) {}

    void setTop(int top);
    void setLeft(int left);
    void setHeight(int outerHeight);
    void setWidth(int outerWidth);

    // A window entirely off every screen is moved onto the primary one.
    void keepOnScreen();

    // The bounds of the normal window when minimised, of the maximised
    // window when maximised.
    nolva::WindowBounds outerBounds() const;

    // Called on every show, move and resize of the window.
    void frameMayBeKnown();

private:
    void applySize();

    QWidget *m_window;
    std::optional<int> m_height;
    std::optional<int> m_width;
    bool m_waitingForFrame = false;
};
