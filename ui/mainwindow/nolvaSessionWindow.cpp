// The window as the session sees it: its documents, its bounds, its file
// dialogs' encodings and the questions a close asks.

#include "ui/mainwindow/nolvaU.h"

#include "ui/dialogs/TextFileDialog.h"
#include "ui/dialogs/WriteBackQuestions.h"

// Passes each session call on to the part of the window that holds the state: the two slots,
// m_placement, the file dialogs or a question box. Nothing is kept here. SessionWindow is a
// private base, so outside code cannot treat the window as one.
DocumentSlot &TnolvaF::slot(nolva::SlotTag tag)
{
    // Every tag other than A gives slot B.
    return tag == nolva::SlotTag::A ? m_slotA : m_slotB;
}

nolva::WindowBounds TnolvaF::bounds() const
{
    return m_placement.outerBounds();
}

void TnolvaF::setBound(const nolva::SetBound &bound)
{
    using Which = nolva::SetBound::Which;
    // One call changes one bound; a value outside the four cases changes nothing.
    switch (bound.which) {
    case Which::Top: return m_placement.setTop(bound.value);
    case Which::Left: return m_placement.setLeft(bound.value);
    case Which::Height: return m_placement.setHeight(bound.value);
    case Which::Width: return m_placement.setWidth(bound.value);
    }
}

void TnolvaF::keepOnScreen()
{
    m_placement.keepOnScreen();
}

void TnolvaF::setOpenEncodingIndex(int index)
{
    // Goes to the open dialog, while saveEncodingIndex reads the save dialog: the two are not
    // setter and getter of one value.
    m_optxD->setEncodingIndex(index);
}

int TnolvaF::saveEncodingIndex() const
{
    return m_svtxD->encodingIndex();
}

bool TnolvaF::userAllowsOverwrite(const QString &path)
{
    return askOverwriteChangedFile(this, path);
}

nolva::SlotTag TnolvaF::userChoosesWriter(const QString &path, nolva::SlotTag proposed)
{
    return askWhichSlotWrites(this, path, proposed);
}
