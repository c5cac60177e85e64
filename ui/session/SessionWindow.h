#pragma once

#include "core/session/SessionFile.h"

#include <QString>

struct DocumentSlot;

// What the session reads from and writes to, implemented by the main
// window: its two documents, its outer bounds, the encoding choices of its
// file dialogs, and the questions a close may ask the user.
class SessionWindow
{
public:
    virtual ~SessionWindow() = default;

    virtual DocumentSlot &slot(nolva::SlotTag tag) = 0;

    // The window's outer bounds (frame and title bar included).
    virtual nolva::WindowBounds bounds() const = 0;
    virtual void setBound(const nolva::SetBound &bound) = 0;
    // A window entirely off every screen is moved onto one.
    virtual void keepOnScreen() = 0;

    virtual void setOpenEncodingIndex(int index) = 0;
    virtual int saveEncodingIndex() const = 0;

    // The file changed on disk since it was read or written: whether to
    // write over it anyway.
    virtual bool userAllowsOverwrite(const QString &path) = 0;
    // Both slots hold edits of the one file: which slot's text it gets,
    // `proposed` being the one the user most likely means.
    virtual nolva::SlotTag userChoosesWriter(const QString &path, nolva::SlotTag proposed) = 0;
};
