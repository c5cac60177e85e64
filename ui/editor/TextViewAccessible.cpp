/*
 * Answers a screen reader's questions about a TextView by asking the view at each call, so no copy
 * of its text, caret or selection is kept here. Qt hands an object to textViewInterface, which
 * makes the adapter for it; the adapter then gives out its text side through interface_cast.
 * Offsets are the view's own positions narrowed to int, so a line break counts as two characters.
 */
#include "ui/editor/TextViewAccessible.h"

#include "ui/editor/TextView.h"

#include <QAccessibleWidget>

#include <algorithm>

using nolva::TextPosition;

namespace {

// What a screen reader asks of the view, answered in the view's positions.
class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TextViewAccessible(TextView *view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The cast shifts the pointer to the second base; a plain `this` turned into void * would
    // point at the wrong one.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return view()->textOf(0, view()->length());
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && view()->hasSelection()) {
            *start = static_cast<int>(view()->selectionStart());
            *end = static_cast<int>(view()->selectionEnd());
        }
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    // The view holds one selection, so adding one replaces it.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->setSelection(view()->caret(), view()->caret()); }
    void setSelection(int, int start, int end) override { view()->setSelection(start, end); }
    int cursorPosition() const override { return static_cast<int>(view()->caret()); }
    void setCursorPosition(int position) override { view()->setSelection(position, position); }

    QString text(int start, int end) const override
    {
        const TextPosition length = view()->length();
        // The end is settled first, since the clamp of the start needs 0 <= end. In a text of 10,
        // (4, -1) gives the six characters from 4, and (12, 20) becomes (10, 10), which is empty.
        if (end < 0 || end > length)
            end = static_cast<int>(length);
        start = std::clamp(start, 0, end);
        return view()->textOf(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(view()->length()); }

    QRect characterRect(int offset) const override
    {
        const QRect local = view()->characterRect(offset);
        return {view()->viewport()->mapToGlobal(local.topLeft()), local.size()};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return static_cast<int>(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int end) override
    {
        // Setting the selection scrolls nothing by itself; it puts the caret at `end`, which is
        // then brought into view.
        view()->setSelection(start, end);
        view()->ensureCaretVisible();
    }
    // One run without attributes spans the text, reaching at least to the offset asked about.
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = 0;
        *end = std::max(offset, static_cast<int>(view()->length()));
        return {};
    }

private:
    TextView *view() const { return static_cast<TextView *>(widget()); }
};

QAccessibleInterface *textViewInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("TextView") && object && object->isWidgetType())
        return new TextViewAccessible(static_cast<TextView *>(object));
    return nullptr;
}

} // namespace

void installTextViewAccessibility()
{
    // A local static is initialised once, so later calls register no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(textViewInterface);
        return true;
    }();
    (void)installed;
}
