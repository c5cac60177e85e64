/*
 * Shows errors in two ways: one box blocks its caller in exec() until closed, the other is
 * non-modal and takes later messages while it stays open. Both pass their text through
 * standardErrorText, so the closing full stop is decided in one place.
 */
#include "ui/app/StandardError.h"

#include "ui/app/ApplicationTitle.h"

#include <QMessageBox>

QString standardErrorText(const QString &message)
{
    // The empty test comes first because back() needs a character. "Failed" gains a full stop (d
    // is U+0064), "Failed!" does not (! is U+0021).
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

void showPassingError(QWidget *parent, const QString &message)
{
    const QString name = QStringLiteral("passingError");
    // The open box is found again by its name, so a new message replaces its text. Closing deletes
    // it, and the next call builds another. Without a parent there is nothing to search, and a new
    // box is made.
    auto *box = parent ? parent->findChild<QMessageBox *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!box) {
        box = new QMessageBox(QMessageBox::Critical, applicationTitle(), QString(), QMessageBox::Ok, parent);
        box->setObjectName(name);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    box->setText(standardErrorText(message));
    box->show();
}
