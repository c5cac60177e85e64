#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The go-to-line dialog: asks for a line number between 1 and the number
// of lines, and refuses anything else while staying open.
class TgotoF : public QDialog
{
    Q_OBJECT
public:
    explicit TgotoF(QWidget *parent);

    int GotoLine() const { return FGotoLine; }
    void SetGotoLine(int line);
    int LineCount() const { return FLineCount; }
    void setLineCount(int count) { FLineCount = count; }
    void showLines(int currentLine, int lineCount);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FormCloseQuery();
    void refuse(const QString &message, bool asError);

    QLabel *Label1;
    QLineEdit *edtE;
    QPushButton *idoB;
    QPushButton *canB;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *glnL;
    QLabel *mlnL;
    int FGotoLine = 0;
    int FLineCount = 0;
};
