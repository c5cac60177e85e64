/*
 * Builds a font from families tried in order, with the style hint guiding the choice when none of
 * them is installed.
 */
#include "ui/app/AppFonts.h"

#include <QStringList>

QFont japaneseGothicFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}
