#include "app/LabelText.h"

#include <QLabel>

void showInLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleDescription(text);
}
