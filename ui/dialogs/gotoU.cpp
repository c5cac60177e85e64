/*
 * Builds a fixed-size dialog around one number box and lets it close with acceptance only once the
 * number passes its checks. Key presses are filtered as they arrive, but the deciding check runs
 * in done(), through FormCloseQuery(), which stores the accepted line or has refuse() explain the
 * problem. The caller sets the line count before showing the dialog, since the range check depends
 * on it, and reads GotoLine() afterwards.
 */
#include "ui/dialogs/gotoU.h"

#include "core/text/IntegerText.h"
#include "ui/app/AppFonts.h"
#include "ui/app/ApplicationTitle.h"
#include "ui/app/LabelText.h"
#include "ui/app/StandardError.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Hands back the pointer it was given, so that a widget is created, named and placed in one
// expression. The widget belongs to the parent passed to its constructor.
template <class W>
W *placed(W *widget, const QString &name, QRect rect)
{
    widget->setObjectName(name);
    widget->setGeometry(rect);
    return widget;
}

} // namespace

TgotoF::TgotoF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gotoF"));
    setWindowTitle(QStringLiteral("行に移動"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(340, 120);
    setFont(japaneseGothicFont(24));

    edtE = placed(new QLineEdit(this), QStringLiteral("edtE"), {8, 40, 160, 32});
    edtE->installEventFilter(this);
    idoB = placed(new QPushButton(QStringLiteral("移動"), this), QStringLiteral("idoB"), {24, 80, 90, 30});
    idoB->setDefault(true);
    canB = placed(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), QStringLiteral("canB"), {140, 80, 90, 30});
    Label1 = placed(new QLabel(this), QStringLiteral("Label1"), {8, 8, 108, 24});
    // The caption has to be in place before the resize below, which measures it through
    // sizeHint().
    showMarkedCaption(Label1, QStringLiteral("行番号(&L)"));
    // Like a label that sizes itself, it grows where the face shown is wider.
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()), Label1->height());
    Label2 = placed(new QLabel(QStringLiteral("現在行"), this), QStringLiteral("Label2"), {180, 8, 72, 24});
    Label3 = placed(new QLabel(QStringLiteral("最大行"), this), QStringLiteral("Label3"), {180, 40, 72, 24});
    glnL = placed(new QLabel(this), QStringLiteral("glnL"), {264, 8, 48, 24});
    mlnL = placed(new QLabel(this), QStringLiteral("mlnL"), {264, 40, 48, 24});

    setTabOrder(edtE, idoB);
    setTabOrder(idoB, canB);
    edtE->setFocus();
    connect(idoB, &QPushButton::clicked, this, &QDialog::accept);
    connect(canB, &QPushButton::clicked, this, &QDialog::reject);
}

// The number is selected, so the first digit typed replaces it. No range check is made here.
void TgotoF::SetGotoLine(int line)
{
    FGotoLine = line;
    edtE->setText(QString::number(line));
    edtE->selectAll();
}

// For display only: the limit that is enforced comes from setLineCount().
void TgotoF::showLines(int currentLine, int lineCount)
{
    glnL->setText(QString::number(currentLine));
    mlnL->setText(QString::number(lineCount));
}

// accept() and reject() both end here, so one override covers the buttons and Enter. Returning
// without calling the base keeps the dialog open.
void TgotoF::done(int result)
{
    // Cancel and the close box always close; 移動 only with a good number.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TgotoF::FormCloseQuery()
{
    const std::optional<std::int32_t> line = nolva::strToInt(edtE->text().toStdU16String());
    if (!line) {
        refuse(QString::fromStdU16String(nolva::notAnIntegerMessage(edtE->text().toStdU16String())), true);
        return false;
    }
    // With FLineCount at 120, 1 and 120 pass while 0 and 121 are refused. At its initial 0 no
    // number passes.
    if (*line < 1 || *line > FLineCount) {
        refuse(QStringLiteral("指定した行番号は行の総数を超えています"), false);
        return false;
    }
    // Stored only after both checks, so a refused or cancelled entry leaves the earlier value.
    FGotoLine = *line;
    return true;
}

void TgotoF::refuse(const QString &message, bool asError)
{
    if (asError) {
        showStandardError(this, message);
        return; // the box keeps its text and selection
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("gotoRangeMessage"));
    box.exec();
    edtE->selectAll();
    edtE->setFocus();
}

void TgotoF::keyPressEvent(QKeyEvent *event)
{
    // No button answers Esc: it leaves the dialog open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would reject on Esc; accepting the event here keeps it from getting there.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TgotoF::eventFilter(QObject *watched, QEvent *event)
{
    // The box takes typed digits only; pasted text still gets in and is
    // checked when 移動 is pressed.
    if (watched == edtE && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Backspace and the arrows give no printable text, and Ctrl+V carries a modifier, so they
        // all reach the box. A typed 7 passes; a letter or a minus sign is swallowed below.
        const bool typedCharacter = !text.isEmpty() && text.front().isPrint() &&
                                    !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typedCharacter && !(text.front() >= u'0' && text.front() <= u'9'))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
