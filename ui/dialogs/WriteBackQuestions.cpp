/*
 * Two modal questions asked before a document is written to its file. Each function builds a
 * message box, runs it through openquestions::ask() and turns the outcome into a plain answer, so
 * callers never touch the box.
 */
#include "ui/dialogs/WriteBackQuestions.h"

#include "ui/app/ApplicationTitle.h"
#include "ui/app/OpenQuestions.h"

#include <QMessageBox>
#include <QPushButton>

bool askOverwriteChangedFile(QWidget *parent, const QString &path)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("ファイル %1 は、最後に読み込みまたは保存した後でほかのプログラムによって変更されています。\n"
                                   "このドキュメントの内容で上書きしますか?\n"
                                   "「いいえ」を選ぶと、ディスク上のファイルをそのまま残します。")
                        .arg(path),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("overwriteChangedFile"));
    // Enter alone therefore never overwrites, and Esc also gives No, the box's one button with the
    // No role.
    box.setDefaultButton(QMessageBox::No);
    // Unanswered (the program is ending): the other program's file stays.
    return openquestions::ask(box) == QMessageBox::Yes;
}

nolva::SlotTag askWhichSlotWrites(QWidget *parent, const QString &path, nolva::SlotTag proposed)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("ページA とページB は同じファイル %1 を開いていて、どちらにも書き込んでいない編集があります。\n"
                                   "どちらの内容をファイルに書き込みますか?")
                        .arg(path),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("chooseSlotForSharedFile"));
    // With two accept buttons and no reject button, Qt finds no escape button: Esc does not close
    // the box.
    QPushButton *pageA = box.addButton(QStringLiteral("ページA(&A)"), QMessageBox::AcceptRole);
    QPushButton *pageB = box.addButton(QStringLiteral("ページB(&B)"), QMessageBox::AcceptRole);
    box.setDefaultButton(proposed == nolva::SlotTag::A ? pageA : pageB);
    // Unanswered (the program is ending): the proposed page writes, and the
    // other's text waits in its journal.
    if (!openquestions::ask(box))
        return proposed;
    // The buttons share a role, so the clicked pointer tells them apart; anything but B's button
    // counts as A.
    return box.clickedButton() == pageB ? nolva::SlotTag::B : nolva::SlotTag::A;
}
