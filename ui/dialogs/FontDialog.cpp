#include "ui/dialogs/FontDialog.h"

#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>

namespace {

// The sixteen colours a font dialog traditionally offers.
struct NamedColor {
    const char16_t *name;
    QRgb rgb;
};
const NamedColor colors[] = {
    {u"黒", 0x000000}, {u"マルーン", 0x800000}, {u"緑", 0x008000}, {u"オリーブ", 0x808000},
    {u"ネイビー", 0x000080}, {u"紫", 0x800080}, {u"ティール", 0x008080}, {u"灰色", 0x808080},
    {u"銀", 0xC0C0C0}, {u"赤", 0xFF0000}, {u"ライム", 0x00FF00}, {u"黄", 0xFFFF00},
    {u"青", 0x0000FF}, {u"フクシア", 0xFF00FF}, {u"水色", 0x00FFFF}, {u"白", 0xFFFFFF},
};

QIcon swatch(QColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The face the font really resolves to: a font's first family may not be
// installed (the slots name ＭＳ ゴシック first), and the dialog must open on
// what the text shows.
QFont fontShown(const QFont &font)
{
    const QFontInfo info(font);
    QFont shown(info.family());
    shown.setStyleName(info.styleName());
    shown.setPointSizeF(info.pointSizeF());
    shown.setWeight(static_cast<QFont::Weight>(info.weight()));
    shown.setItalic(info.italic());
    shown.setUnderline(font.underline());
    shown.setStrikeOut(font.strikeOut());
    return shown;
}

} // namespace

std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &current)
{
    const QFont shown = fontShown(current.font);
    QFontDialog dialog(shown, parent);
    dialog.setObjectName(QStringLiteral("FontDlg"));
    // The platform's own dialog cannot carry the colour list.
    dialog.setOption(QFontDialog::DontUseNativeDialog);

    auto *colorList = new QComboBox(&dialog);
    colorList->setObjectName(QStringLiteral("colorList"));
    for (const NamedColor &c : colors)
        colorList->addItem(swatch(QColor(c.rgb)), QString::fromUtf16(c.name), QColor(c.rgb));
    int index = colorList->findData(current.color);
    if (index < 0) {
        colorList->addItem(swatch(current.color), current.color.name(), current.color);
        index = colorList->count() - 1;
    }
    colorList->setCurrentIndex(index);
    auto *colorLabel = new QLabel(QStringLiteral("色(&C):"), &dialog);
    colorLabel->setBuddy(colorList);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(colorLabel, row, 0);
        grid->addWidget(colorList, row, 1, 1, grid->columnCount() - 1);
    }

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Unchanged, the font stays the one the slot had, with its list of
    // families and its size in pixels.
    const QFont selected = dialog.selectedFont();
    const QColor color = colorList->currentData().value<QColor>();
    if (fontShown(selected) == fontShown(shown))
        return FontChoice{current.font, color};
    return FontChoice{selected, color};
}
