#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

struct FontChoice {
    QFont font;
    QColor color;
};

// The font chooser: face, size, style, effects and colour. Nothing when
// the user cancels.
std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &current);
