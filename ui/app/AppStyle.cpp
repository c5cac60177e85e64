/*
 * Looks a style name up in a small table and applies the entry's Qt base style and palette to the
 * whole application. A name that is not in the table ends in a modal error box and a false result.
 */
#include "ui/app/AppStyle.h"

#include "ui/app/ApplicationTitle.h"
#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>

namespace {

QPalette darkPalette()
{
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xf0, 0xf0, 0xf0);
    const QColor disabledText(0x80, 0x80, 0x80), highlight(0x26, 0x4f, 0x78);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x46, 0x46, 0x46));
    p.setColor(QPalette::Mid, QColor(0x32, 0x32, 0x32));
    p.setColor(QPalette::Dark, QColor(0x19, 0x19, 0x19));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x4a, 0xa3, 0xdf));
    // The calls above set each role for all colour groups, so the disabled greys must come after
    // them or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

struct NamedStyle {
    QString name;
    QString base;
    // A function, not a finished palette, so the colours are built only when the style is chosen
    // and not during static initialisation.
    QPalette (*palette)();
};

const NamedStyle knownStyles[] = {
    {QStringLiteral("Windows10 Dark"), QStringLiteral("Fusion"), darkPalette},
};

} // namespace

bool trySetStyle(const QString &name)
{
    for (const NamedStyle &style : knownStyles) {
        // The match is exact and case-sensitive: "windows10 dark" would get the error box.
        if (style.name == name) {
            // The application takes ownership of the created style.
            QApplication::setStyle(QStyleFactory::create(style.base));
            QApplication::setPalette(style.palette());
            return true;
        }
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(),
                    QStringLiteral("スタイル '%1' が見つかりません").arg(name), QMessageBox::Close);
    box.exec();
    return false;
}
