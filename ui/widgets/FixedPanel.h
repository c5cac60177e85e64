#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

// A panel whose children sit where the window design puts them; a child
// anchored to the right keeps its distance from the right edge.
class FixedPanel : public QWidget
{
public:
    enum class Anchor { Left, Right };

    FixedPanel(const QString &name, QSize designSize, QWidget *parent);

    template <class W>
    W *place(W *child, QRect designRect, Anchor anchor = Anchor::Left)
    {
        child->setParent(this);
        m_children.append({child, designRect, anchor});
        arrange(*m_children.crbegin());
        return child;
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Placed {
        QWidget *widget;
        QRect designRect;
        Anchor anchor;
    };

    void arrange(const Placed &placed);

    QSize m_designSize;
    QList<Placed> m_children;
};
