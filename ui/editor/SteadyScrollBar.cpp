/*
 * Each change of range or value compares the slider's rectangle and end states with those last
 * painted, and asks for a repaint if they differ. A Hold puts that off until the last one goes.
 */
#include "ui/editor/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <utility>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

// A bar of another class gives null, and the Hold does nothing.
SteadyScrollBar::Hold::Hold(QScrollBar *bar) : m_bar(qobject_cast<SteadyScrollBar *>(bar))
{
    if (m_bar)
        ++m_bar->m_holds;
}

SteadyScrollBar::Hold::~Hold()
{
    // Holds nest: going from 2 to 1 compares nothing, from 1 to 0 once.
    if (m_bar && --m_bar->m_holds == 0 && std::exchange(m_bar->m_changedWhileHeld, false))
        m_bar->drawIfMoved();
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange)
{
    if (m_holds > 0)
        m_changedWhileHeld = true;
    else
        drawIfMoved();
}

void SteadyScrollBar::drawIfMoved()
{
    if (look() != m_drawn)
        update();
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    m_drawn = look();
    QScrollBar::paintEvent(event);
}
