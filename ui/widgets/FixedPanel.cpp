/*
 * Keeps children at their design rectangles, recomputing them from the stored design on each
 * resize so that shifts never add up.
 */
#include "ui/widgets/FixedPanel.h"

FixedPanel::FixedPanel(const QString &name, QSize designSize, QWidget *parent)
    : QWidget(parent), m_designSize(designSize)
{
    setObjectName(name);
    setFixedHeight(designSize.height());
    resize(designSize);
}

void FixedPanel::arrange(const Placed &placed)
{
    QRect r = placed.designRect;
    // With a design width of 700, a child at 600 moves to 800 when the panel is 900 wide.
    if (placed.anchor == Anchor::Right)
        r.moveLeft(width() - (m_designSize.width() - placed.designRect.left()));
    placed.widget->setGeometry(r);
}

void FixedPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const Placed &placed : m_children)
        arrange(placed);
}
