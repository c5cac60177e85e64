#pragma once

#include <QRect>
#include <QScrollBar>

// A scroll bar drawn again only when what it shows moves. A scroll bar
// draws itself whole at every change of its range or value, and the view
// changes them at almost every key: a key at the end of the longest line
// widens the range. Drawn, that costs more than the key's text (0.6 ms a
// bar, measured); the slider of a range of millions of pixels mostly
// stays on the same pixels.
class SteadyScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // While one is held, the changes are looked at once it goes: a key
    // widens the range, then moves the value to its new end, and the
    // slider ends where it was.
    class Hold
    {
    public:
        explicit Hold(QScrollBar *bar);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        SteadyScrollBar *m_bar;
    };

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What a drawing of the bar depends on, hovering and pressing aside
    // (those draw it themselves).
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const;
    void drawIfMoved();

    Look m_drawn;
    int m_holds = 0;
    bool m_changedWhileHeld = false;
};
