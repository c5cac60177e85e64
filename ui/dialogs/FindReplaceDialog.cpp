/*
 * Runs the search dialog around two copies of its state: the settings kept in members and the
 * controls that show them. execute copies the settings into the controls at each opening, and a
 * button press copies them back through storeSettings before its signal goes out. Receivers can
 * thus read the accessors and get what the user sees. The controls exist only after the first
 * execute, so code that can run earlier must test them for null.
 */
#include "ui/dialogs/FindReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(FindReplaceDialog::maxTextLength);
    box->setMinimumWidth(260);
    return box;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Buttons in a dialog are auto-default unless told otherwise, and a focused one would take the
    // default role from the find button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Sets what is needed before the first opening; all control pointers stay null until build runs.
FindReplaceDialog::FindReplaceDialog(Kind kind, const QString &name, QWidget *parent)
    : QDialog(parent), m_kind(kind)
{
    setObjectName(name);
    setModal(false);
    setWindowTitle(kind == Kind::Find ? QStringLiteral("検索") : QStringLiteral("置換"));
}

void FindReplaceDialog::build()
{
    const Kind kind = m_kind;

    auto *fields = new QGridLayout;
    m_findBox = textBox(QStringLiteral("findBox"), this);
    auto *findLabel = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    // The buddy gives the label's access key its target: Alt+N moves the focus to the box.
    findLabel->setBuddy(m_findBox);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findBox, 0, 1);
    if (kind == Kind::Replace) {
        m_replaceBox = textBox(QStringLiteral("replaceBox"), this);
        auto *replaceLabel = new QLabel(QStringLiteral("置換後の文字列(&P):"), this);
        replaceLabel->setBuddy(m_replaceBox);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replaceBox, 1, 1);
    }

    m_matchCaseBox = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    m_matchCaseBox->setObjectName(QStringLiteral("matchCaseBox"));
    auto *options = new QHBoxLayout;
    options->addWidget(m_matchCaseBox);
    if (kind == Kind::Find) {
        // Sharing the group box as parent makes the two radio buttons exclusive, so checking one
        // clears the other.
        auto *direction = new QGroupBox(QStringLiteral("方向"), this);
        m_upButton = new QRadioButton(QStringLiteral("上へ(&U)"), direction);
        m_upButton->setObjectName(QStringLiteral("upButton"));
        m_downButton = new QRadioButton(QStringLiteral("下へ(&D)"), direction);
        m_downButton->setObjectName(QStringLiteral("downButton"));
        auto *directionRow = new QHBoxLayout(direction);
        directionRow->addWidget(m_upButton);
        directionRow->addWidget(m_downButton);
        options->addWidget(direction);
    }

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    m_findNextButton = button(QStringLiteral("findNextButton"), QStringLiteral("次を検索(&F)"), this);
    m_findNextButton->setDefault(true);
    buttons->addWidget(m_findNextButton);
    if (kind == Kind::Replace) {
        m_replaceButton = button(QStringLiteral("replaceButton"), QStringLiteral("置換(&R)"), this);
        m_replaceAllButton = button(QStringLiteral("replaceAllButton"), QStringLiteral("すべて置換(&A)"), this);
        buttons->addWidget(m_replaceButton);
        buttons->addWidget(m_replaceAllButton);
    }
    auto *cancel = button(QStringLiteral("cancelButton"), QStringLiteral("キャンセル"), this);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addLayout(buttons);

    connect(m_findBox, &QLineEdit::textChanged, this, &FindReplaceDialog::offerButtons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The settings are stored before the signal, since a slot connected directly runs inside the
    // emit and would otherwise read the previous search.
    connect(m_findNextButton, &QPushButton::clicked, this, [this] {
        storeSettings();
        emit find();
    });
    if (kind == Kind::Replace) {
        connect(m_replaceButton, &QPushButton::clicked, this, [this] {
            storeSettings();
            emit replace(Scope::Selection);
        });
        connect(m_replaceAllButton, &QPushButton::clicked, this, [this] {
            storeSettings();
            emit replace(Scope::All);
        });
    }
    // The empty box has sent no textChanged yet, so the buttons' first state is set by hand.
    offerButtons();
}

void FindReplaceDialog::setFindText(const QString &text)
{
    // The same limit as the box's: of 300 characters the first 255 are kept, and the box never has
    // to shorten a stored text.
    m_findText = text.left(maxTextLength);
    // An open dialog shows the new text at once, so that its buttons search
    // what F3 searches.
    if (m_findBox && isVisible()) {
        m_findBox->setText(m_findText);
        m_findBox->selectAll();
    }
}

void FindReplaceDialog::setReplaceText(const QString &text)
{
    // Unlike the find text, this is not written to an open dialog; the box takes it at the next
    // opening.
    m_replaceText = text.left(maxTextLength);
}

void FindReplaceDialog::execute()
{
    // Its controls are made at the first opening, not at the program's start.
    if (!m_findBox)
        build();
    // An open dialog is not reloaded, so text typed but not yet searched for is kept.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Reloading from the settings drops whatever was typed before a cancel without pressing a
    // search or replace button.
    m_findBox->setText(m_findText);
    m_findBox->selectAll();
    if (m_replaceBox)
        m_replaceBox->setText(m_replaceText);
    m_matchCaseBox->setChecked(m_matchCase);
    if (m_kind == Kind::Find)
        (m_down ? m_downButton : m_upButton)->setChecked(true);
    // Shown again, a hidden dialog keeps the place it was closed at.
    show();
    raise();
    activateWindow();
    // A dialog shown again may still have its focus on the control last used, so typing is led
    // back to the find box.
    m_findBox->setFocus();
}

void FindReplaceDialog::storeSettings()
{
    // With the dialog open, setFindText also writes the text back into the box and selects it, so
    // typing after a search replaces the old text.
    setFindText(m_findBox->text());
    if (m_replaceBox)
        setReplaceText(m_replaceBox->text());
    m_matchCase = m_matchCaseBox->isChecked();
    // The Replace dialog has no direction buttons and counts as downward. The kind must be tested
    // first, as m_downButton is null there.
    m_down = m_kind == Kind::Replace || m_downButton->isChecked();
}

void FindReplaceDialog::offerButtons()
{
    // An empty search text disables the buttons; an empty replacement is allowed and not looked
    // at.
    const bool offered = !m_findBox->text().isEmpty();
    m_findNextButton->setEnabled(offered);
    // The replace buttons are made together, so one null test covers both.
    if (m_replaceButton) {
        m_replaceButton->setEnabled(offered);
        m_replaceAllButton->setEnabled(offered);
    }
}
