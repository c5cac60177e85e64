/*
 * Sets a label's visible text and its accessible description together, so the two stay alike.
 */
#include "ui/app/LabelText.h"

#include <QLabel>

void showInLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleDescription(text);
}

void showMarkedCaption(QLabel *label, const QString &caption)
{
    QString html;
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "Save && E&xit" shows "Save & Exit" with the x underlined. A lone "&" at the very end
        // has nothing to mark and is shown itself.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            const QString marked = QString(caption[i]).toHtmlEscaped();
            html += caption[i] == u'&' ? marked : QStringLiteral("<u>%1</u>").arg(marked);
        } else {
            html += QString(caption[i]).toHtmlEscaped();
        }
        plain += caption[i];
    }
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setAccessibleDescription(plain);
}
