#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless Find dialog, or with a replace box the Replace dialog. It
// holds the search settings for the window's whole life; each button
// press first stores what the dialog shows into them.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Find, Replace };
    // What a replace button asks for: the selection, or every occurrence.
    enum class Scope { Selection, All };
    static constexpr int maxTextLength = 255;

    FindReplaceDialog(Kind kind, const QString &name, QWidget *parent);

    // Opens the dialog showing the settings, or brings the open one to the front.
    void execute();

    QString findText() const { return m_findText; }
    void setFindText(const QString &text);
    QString replaceText() const { return m_replaceText; }
    void setReplaceText(const QString &text);
    bool matchCase() const { return m_matchCase; }
    void setMatchCase(bool on) { m_matchCase = on; }
    bool down() const { return m_down; }
    void setDown(bool on) { m_down = on; }

signals:
    void find();    // 次を検索
    void replace(FindReplaceDialog::Scope scope); // 置換 or すべて置換

private:
    void build();
    void storeSettings();
    void offerButtons();

    Kind m_kind;
    QLineEdit *m_findBox = nullptr;
    QLineEdit *m_replaceBox = nullptr;
    QCheckBox *m_matchCaseBox = nullptr;
    QRadioButton *m_upButton = nullptr;
    QRadioButton *m_downButton = nullptr;
    QPushButton *m_findNextButton = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAllButton = nullptr;

    QString m_findText;
    QString m_replaceText;
    bool m_matchCase = false;
    bool m_down = true;
};
