#include "ui/app/StandardError.h"

#include "ui/app/ApplicationTitle.h"

#include <QMessageBox>

QString standardErrorText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showStandardError(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), standardErrorText(message),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("standardError"));
    box.exec();
}
