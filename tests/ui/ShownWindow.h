#pragma once

#include "ui/mainwindow/nolvaU.h"

#include <QTest>

#include <memory>

// A main window, shown and on screen; nothing when it never got there.
inline std::unique_ptr<TnolvaF> shownWindow(TnolvaF::StartMode mode = TnolvaF::StartMode::Plain)
{
    auto window = std::make_unique<TnolvaF>(mode);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}
